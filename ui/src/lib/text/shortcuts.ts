// Display labels of hotkey texts such as "Control+Shift+KeyB".

const NAMED: Record<string, string> = {
	control: 'Ctrl',
	ctrl: 'Ctrl',
	commandorcontrol: 'Ctrl',
	super: 'Win',
	meta: 'Win',
	command: 'Win',
	cmd: 'Win',
	alt: 'Alt',
	option: 'Alt',
	shift: 'Shift',
	backspace: '⌫',
	delete: '⌫',
	enter: 'Enter',
	return: 'Enter',
	escape: 'Esc',
	esc: 'Esc'
};

/** The label of one key or modifier name: "KeyB" -> "B", "Digit1" -> "1", "control" -> "Ctrl". */
export function key_label(name: string): string {
	const named = NAMED[name.toLowerCase()];
	if (named) return named;
	if (/^Key.$/u.test(name)) return name.slice(3).toUpperCase();
	if (/^Digit.$/u.test(name)) return name.slice(5);
	if ([...name].length === 1) return name.toUpperCase();
	return name;
}

/** The labels of a hotkey's parts; ["None"] for an empty or absent text. */
export function shortcut_parts(text: string | null | undefined): string[] {
	if (!text) return ['None'];
	return text.split('+').map((part) => key_label(part.trim()));
}

/** "Control+Shift+KeyV" -> "Ctrl+Shift+V"; "None" for no hotkey. */
export function shortcut_label(text: string | null | undefined): string {
	return shortcut_parts(text).join('+');
}

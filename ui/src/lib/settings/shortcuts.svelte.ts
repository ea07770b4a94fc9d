// The Shortcuts tab's state: the two global shortcuts, the key capture that
// records a new combination, and saving it to the native side.

import { invoke } from '$lib/platform';
import { send_settings_changed } from '$lib/state';

export const DEFAULT_POPUP_SHORTCUT = 'Control+Shift+KeyB';
export const DEFAULT_QUEUE_SHORTCUT = 'Control+Shift+KeyV';
export const SAVED_FOR_MS = 2500;

export type ShortcutTarget = 'popup' | 'queue';

const MODIFIER_CODES = new Set([
	'ControlLeft',
	'ControlRight',
	'ShiftLeft',
	'ShiftRight',
	'AltLeft',
	'AltRight',
	'MetaLeft',
	'MetaRight'
]);
const MODIFIERS = ['Control', 'Alt', 'Shift', 'Super'];

export const NO_KEYS = 'No keys recorded.';
export const NO_MODIFIER = 'Include at least one modifier (Ctrl, Alt, Shift, or Win).';
// A global Shift+letter would swallow that capital letter in every program.
export const SHIFT_ONLY = 'Shift alone is not enough: include Ctrl, Alt or Win.';

function held_modifiers(event: KeyboardEvent): string[] {
	const names: string[] = [];
	if (event.ctrlKey) names.push('Control');
	if (event.altKey) names.push('Alt');
	if (event.shiftKey) names.push('Shift');
	if (event.metaKey) names.push('Super');
	return names;
}

/** Why recorded keys cannot be saved, or null when they can. */
export function refusal(keys: string[]): string | null {
	if (keys.length === 0) return NO_KEYS;
	const mods = keys.filter((k) => MODIFIERS.includes(k));
	if (mods.length === 0) return NO_MODIFIER;
	if (mods.every((k) => k === 'Shift')) return SHIFT_ONLY;
	return null;
}

const rejection_text = (error: unknown, fallback: string) =>
	typeof error === 'string' && error ? error : fallback;

export function create_shortcuts(target: Window = window) {
	let popupShortcut = $state(DEFAULT_POPUP_SHORTCUT);
	let queueShortcut = $state('');
	let recordingTarget = $state<ShortcutTarget | null>(null);
	let recording = $state(false);
	let recordedKeys = $state<string[]>([]);
	let errorText = $state('');
	let saved = $state(false);
	let feedbackTarget = $state<ShortcutTarget | null>(null);
	let savedTimer: ReturnType<typeof setTimeout> | undefined;

	function on_capture_key(event: KeyboardEvent): void {
		// Every key goes to the capture while it runs, Escape included.
		event.preventDefault();
		event.stopPropagation();
		const names = held_modifiers(event);
		if (MODIFIER_CODES.has(event.code)) {
			recordedKeys = names;
			return;
		}
		recordedKeys = [...names, event.code];
		stop_capture();
	}

	function stop_capture(): void {
		if (!recording) return;
		recording = false;
		target.removeEventListener('keydown', on_capture_key, { capture: true });
	}

	function clear_saved(): void {
		saved = false;
		if (savedTimer !== undefined) clearTimeout(savedTimer);
		savedTimer = undefined;
	}

	function show_saved(): void {
		clear_saved();
		saved = true;
		savedTimer = setTimeout(() => {
			saved = false;
			savedTimer = undefined;
		}, SAVED_FOR_MS);
	}

	function record(which: ShortcutTarget): void {
		stop_capture();
		recordingTarget = which;
		feedbackTarget = which;
		recordedKeys = [];
		errorText = '';
		clear_saved();
		recording = true;
		target.addEventListener('keydown', on_capture_key, { capture: true });
	}

	function cancel(): void {
		stop_capture();
		recordingTarget = null;
		recordedKeys = [];
		errorText = '';
		clear_saved();
	}

	async function send(which: ShortcutTarget, text: string | null): Promise<void> {
		if (which === 'popup') {
			const shortcut = text ?? DEFAULT_POPUP_SHORTCUT;
			await invoke('update_shortcut', { shortcutStr: shortcut });
			popupShortcut = shortcut;
			void send_settings_changed({ kind: 'shortcut', shortcut });
		} else {
			const answer = await invoke<unknown>('update_paste_queue_shortcut', { shortcutStr: text });
			const shortcut = typeof answer === 'string' ? answer : (text ?? DEFAULT_QUEUE_SHORTCUT);
			queueShortcut = shortcut;
			void send_settings_changed({ kind: 'paste-queue-shortcut', shortcut });
		}
	}

	async function save(): Promise<void> {
		const why = refusal(recordedKeys);
		if (why) {
			errorText = why;
			return;
		}
		const which = recordingTarget ?? 'popup';
		feedbackTarget = which;
		try {
			await send(which, recordedKeys.join('+'));
			recordedKeys = [];
			recordingTarget = null;
			errorText = '';
			show_saved();
		} catch (error) {
			// The recorded keys stay, so Save can be tried again.
			errorText = rejection_text(error, 'Failed to save shortcut.');
		}
	}

	async function reset(which: ShortcutTarget): Promise<void> {
		cancel();
		feedbackTarget = which;
		try {
			await send(which, which === 'popup' ? DEFAULT_POPUP_SHORTCUT : null);
			show_saved();
		} catch (error) {
			errorText = rejection_text(error, 'Failed to reset shortcut.');
		}
	}

	return {
		get popupShortcut() {
			return popupShortcut;
		},
		set popupShortcut(text: string) {
			popupShortcut = text;
		},
		get queueShortcut() {
			return queueShortcut;
		},
		set queueShortcut(text: string) {
			queueShortcut = text;
		},
		get recordingTarget() {
			return recordingTarget;
		},
		get recording() {
			return recording;
		},
		get recordedKeys() {
			return recordedKeys;
		},
		get errorText() {
			return errorText;
		},
		get saved() {
			return saved;
		},
		get feedbackTarget() {
			return feedbackTarget;
		},
		record,
		cancel,
		save,
		reset,
		destroy(): void {
			stop_capture();
			clear_saved();
		}
	};
}

export type Shortcuts = ReturnType<typeof create_shortcuts>;

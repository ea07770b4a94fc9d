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

const rejection_text = (error: unknown, fallback: string) => (typeof error === 'string' && error ? error : fallback);

export class Shortcuts {
	popupShortcut = $state(DEFAULT_POPUP_SHORTCUT);
	queueShortcut = $state('');
	recordingTarget = $state<ShortcutTarget | null>(null);
	recording = $state(false);
	recordedKeys = $state<string[]>([]);
	errorText = $state('');
	saved = $state(false);
	feedbackTarget = $state<ShortcutTarget | null>(null);
	#savedTimer: ReturnType<typeof setTimeout> | undefined;
	#target: Window;

	constructor(target: Window = window) {
		this.#target = target;
	}

	// A field, not a method: the same function is added and removed.
	#on_capture_key = (event: KeyboardEvent): void => {
		// Every key goes to the capture while it runs, Escape included.
		event.preventDefault();
		event.stopPropagation();
		const names = held_modifiers(event);
		if (MODIFIER_CODES.has(event.code)) {
			this.recordedKeys = names;
			return;
		}
		this.recordedKeys = [...names, event.code];
		this.#stop_capture();
	};

	#stop_capture(): void {
		if (!this.recording) return;
		this.recording = false;
		this.#target.removeEventListener('keydown', this.#on_capture_key, { capture: true });
	}

	#clear_saved(): void {
		this.saved = false;
		if (this.#savedTimer !== undefined) clearTimeout(this.#savedTimer);
		this.#savedTimer = undefined;
	}

	#show_saved(): void {
		this.#clear_saved();
		this.saved = true;
		this.#savedTimer = setTimeout(() => {
			this.saved = false;
			this.#savedTimer = undefined;
		}, SAVED_FOR_MS);
	}

	record(which: ShortcutTarget): void {
		this.#stop_capture();
		this.recordingTarget = which;
		this.feedbackTarget = which;
		this.recordedKeys = [];
		this.errorText = '';
		this.#clear_saved();
		this.recording = true;
		this.#target.addEventListener('keydown', this.#on_capture_key, { capture: true });
	}

	cancel(): void {
		this.#stop_capture();
		this.recordingTarget = null;
		this.recordedKeys = [];
		this.errorText = '';
		this.#clear_saved();
	}

	async #send(which: ShortcutTarget, text: string | null): Promise<void> {
		if (which === 'popup') {
			const shortcut = text ?? DEFAULT_POPUP_SHORTCUT;
			await invoke('update_shortcut', { shortcutStr: shortcut });
			this.popupShortcut = shortcut;
			void send_settings_changed({ kind: 'shortcut', shortcut });
		} else {
			const answer = await invoke<unknown>('update_paste_queue_shortcut', { shortcutStr: text });
			const shortcut = typeof answer === 'string' ? answer : (text ?? DEFAULT_QUEUE_SHORTCUT);
			this.queueShortcut = shortcut;
			void send_settings_changed({ kind: 'paste-queue-shortcut', shortcut });
		}
	}

	async save(): Promise<void> {
		const why = refusal(this.recordedKeys);
		if (why) {
			this.errorText = why;
			return;
		}
		const which = this.recordingTarget ?? 'popup';
		this.feedbackTarget = which;
		try {
			await this.#send(which, this.recordedKeys.join('+'));
			this.recordedKeys = [];
			this.recordingTarget = null;
			this.errorText = '';
			this.#show_saved();
		} catch (error) {
			// The recorded keys stay, so Save can be tried again.
			this.errorText = rejection_text(error, 'Failed to save shortcut.');
		}
	}

	async reset(which: ShortcutTarget): Promise<void> {
		this.cancel();
		this.feedbackTarget = which;
		try {
			await this.#send(which, which === 'popup' ? DEFAULT_POPUP_SHORTCUT : null);
			this.#show_saved();
		} catch (error) {
			this.errorText = rejection_text(error, 'Failed to reset shortcut.');
		}
	}

	destroy(): void {
		this.#stop_capture();
		this.#clear_saved();
	}
}

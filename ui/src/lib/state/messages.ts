// Messages between the pages (`settings-changed` with a `kind`, and
// `settings-open`) and the storage notices other windows' writes cause.

import { emit, listen, pageWindow, type UnlistenFn } from '$lib/platform';

export type Theme = 'light' | 'dark';

export const SETTINGS_CHANGED = 'settings-changed';
export const SETTINGS_OPEN = 'settings-open';

export type SettingsMessage =
	| { kind: 'theme'; theme: Theme }
	| { kind: 'categories' }
	| { kind: 'universal-paste'; enabled: boolean }
	| { kind: 'disabled'; disabled: boolean }
	| { kind: 'clips-cleared' }
	| { kind: 'queue-cleared' }
	| { kind: 'shortcut'; shortcut: string }
	| { kind: 'paste-queue-shortcut'; shortcut: string }
	| { kind: 'replay-tour' };

export type SettingsKind = SettingsMessage['kind'];

const is_theme = (v: unknown): v is Theme => v === 'light' || v === 'dark';

/**
 * The message a `settings-changed` payload carries, or null for an unknown
 * kind or a value of the wrong type (a theme other than "light" or "dark"
 * included), which pages ignore.
 */
export function read_settings_message(payload: unknown): SettingsMessage | null {
	if (typeof payload !== 'object' || payload === null) return null;
	const p = payload as Record<string, unknown>;
	switch (p.kind) {
		case 'theme':
			return is_theme(p.theme) ? { kind: 'theme', theme: p.theme } : null;
		case 'universal-paste':
			return typeof p.enabled === 'boolean' ? { kind: p.kind, enabled: p.enabled } : null;
		case 'disabled':
			return typeof p.disabled === 'boolean' ? { kind: p.kind, disabled: p.disabled } : null;
		case 'shortcut':
		case 'paste-queue-shortcut':
			return typeof p.shortcut === 'string' ? { kind: p.kind, shortcut: p.shortcut } : null;
		case 'categories':
		case 'clips-cleared':
		case 'queue-cleared':
		case 'replay-tour':
			return { kind: p.kind };
		default:
			return null;
	}
}

/** Sends `settings-changed` to every window; best effort, it never rejects. */
export async function send_settings_changed(message: SettingsMessage): Promise<void> {
	try {
		await emit(SETTINGS_CHANGED, message);
	} catch {
		// another window missing a message is not this page's failure
	}
}

/** Sends `settings-open` {} to every window; best effort. */
export async function send_settings_open(): Promise<void> {
	try {
		await emit(SETTINGS_OPEN, {});
	} catch {
		// as above
	}
}

/** Calls `handler` with every readable `settings-changed` message until unlistened. */
export function listen_settings_changed(handler: (message: SettingsMessage) => void): Promise<UnlistenFn> {
	return listen(SETTINGS_CHANGED, ({ payload }) => {
		const message = read_settings_message(payload);
		if (message) handler(message);
	});
}

/**
 * Calls `handler` with the key and new value (null when removed) of every
 * storage write made by another window; a clear reports a null key. Answers
 * the remover.
 */
export function on_storage_notice(handler: (key: string | null, value: string | null) => void): () => void {
	const win = pageWindow();
	const listener = (event: StorageEvent) => {
		if (event.storageArea && event.storageArea !== win.localStorage) return;
		handler(event.key, event.newValue);
	};
	win.addEventListener('storage', listener);
	return () => win.removeEventListener('storage', listener);
}

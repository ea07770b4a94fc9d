import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, rejection, settle, type FakeBridge } from '$lib/testing';
import { NO_KEYS, NO_MODIFIER, SHIFT_ONLY, Shortcuts } from './shortcuts.svelte';

let bridge: FakeBridge;
let shortcuts: Shortcuts;

beforeEach(() => {
	vi.useFakeTimers();
	bridge = installFakeBridge({ label: 'settings' });
	shortcuts = new Shortcuts();
});

afterEach(() => {
	shortcuts.destroy();
	bridge.uninstall();
	vi.useRealTimers();
});

type Key = { code: string; key?: string; ctrl?: boolean; alt?: boolean; shift?: boolean; meta?: boolean };

function press({ code, key = code, ctrl, alt, shift, meta }: Key): KeyboardEvent {
	const event = new KeyboardEvent('keydown', {
		code,
		key,
		ctrlKey: !!ctrl,
		altKey: !!alt,
		shiftKey: !!shift,
		metaKey: !!meta,
		cancelable: true,
		bubbles: true
	});
	document.body.dispatchEvent(event);
	return event;
}

describe('recording', () => {
	it.each<[string, Key[], string[], boolean]>([
		// pressed in order, recorded keys, still capturing
		[
			'Ctrl, then Shift, then B',
			[
				{ code: 'ControlLeft', ctrl: true },
				{ code: 'ShiftLeft', ctrl: true, shift: true },
				{ code: 'KeyB', ctrl: true, shift: true }
			],
			['Control', 'Shift', 'KeyB'],
			false
		],
		[
			'modifiers only',
			[
				{ code: 'AltRight', alt: true },
				{ code: 'MetaLeft', alt: true, meta: true }
			],
			['Alt', 'Super'],
			true
		],
		[
			'Escape, as a key',
			[
				{ code: 'ControlLeft', ctrl: true },
				{ code: 'Escape', ctrl: true }
			],
			['Control', 'Escape'],
			false
		],
		[
			'all four modifiers in their order',
			[{ code: 'F5', meta: true, shift: true, alt: true, ctrl: true }],
			['Control', 'Alt', 'Shift', 'Super', 'F5'],
			false
		],
		['a key without modifiers', [{ code: 'Digit1', key: '1' }], ['Digit1'], false]
	])('%s', (_, keys, recorded, capturing) => {
		shortcuts.record('popup');
		for (const key of keys) press(key);
		expect(shortcuts.recordedKeys).toEqual(recorded);
		expect(shortcuts.recording).toBe(capturing);
		expect(shortcuts.recordingTarget).toBe('popup');
	});

	it('swallows every key while it runs, and none after', () => {
		const page = vi.fn();
		window.addEventListener('keydown', page);
		shortcuts.record('queue');
		expect(press({ code: 'ShiftLeft', shift: true }).defaultPrevented).toBe(true);
		expect(press({ code: 'Escape' }).defaultPrevented).toBe(true);
		expect(page).not.toHaveBeenCalled();
		expect(press({ code: 'KeyA' }).defaultPrevented).toBe(false);
		expect(page).toHaveBeenCalledOnce();
		window.removeEventListener('keydown', page);
	});

	it('moves the capture to the other editor on its Record', () => {
		shortcuts.record('popup');
		press({ code: 'ControlLeft', ctrl: true });
		shortcuts.record('queue');
		expect(shortcuts.recordingTarget).toBe('queue');
		expect(shortcuts.recordedKeys).toEqual([]);
		press({ code: 'KeyQ', alt: true });
		expect(shortcuts.recordedKeys).toEqual(['Alt', 'KeyQ']);
	});
});

describe('saving', () => {
	async function record_and_save(keys: Key[], target: 'popup' | 'queue' = 'popup') {
		shortcuts.record(target);
		for (const key of keys) press(key);
		await shortcuts.save();
		await settle();
	}

	it.each<[string, Key[], string]>([
		['no keys', [], NO_KEYS],
		['no modifier', [{ code: 'KeyA' }], NO_MODIFIER],
		['Shift alone', [{ code: 'KeyA', shift: true }], SHIFT_ONLY]
	])('refuses %s and sends nothing', async (_, keys, text) => {
		shortcuts.record('popup');
		for (const key of keys) press(key);
		await shortcuts.save();
		expect(shortcuts.errorText).toBe(text);
		expect(bridge.callsOf('update_shortcut')).toEqual([]);
	});

	it('saves the popup shortcut, announces it, and shows the success line for 2500 ms', async () => {
		await record_and_save([{ code: 'KeyK', ctrl: true, alt: true }]);
		expect(bridge.callsOf('update_shortcut')).toEqual([{ shortcutStr: 'Control+Alt+KeyK' }]);
		expect(shortcuts.popupShortcut).toBe('Control+Alt+KeyK');
		expect(bridge.emitted('settings-changed').map((e) => e.payload)).toEqual([
			{ kind: 'shortcut', shortcut: 'Control+Alt+KeyK' }
		]);
		expect([shortcuts.saved, shortcuts.feedbackTarget, shortcuts.recordingTarget]).toEqual([true, 'popup', null]);
		vi.advanceTimersByTime(2499);
		expect(shortcuts.saved).toBe(true);
		vi.advanceTimersByTime(1);
		expect(shortcuts.saved).toBe(false);
	});

	it('takes the stored text the native side answers for paste-next', async () => {
		bridge.answer('update_paste_queue_shortcut', ({ shortcutStr }) => shortcutStr ?? 'Control+Shift+KeyV');
		await record_and_save([{ code: 'KeyP', alt: true }], 'queue');
		expect(shortcuts.queueShortcut).toBe('Alt+KeyP');
		expect(bridge.emitted('settings-changed').map((e) => e.payload)).toEqual([
			{ kind: 'paste-queue-shortcut', shortcut: 'Alt+KeyP' }
		]);
	});

	it.each([
		[
			'That shortcut is used by the Universal Paste Queue. Pick a different one.',
			'That shortcut is used by the Universal Paste Queue. Pick a different one.'
		],
		[
			'Failed to register Control+Alt+KeyK: another program holds it',
			'Failed to register Control+Alt+KeyK: another program holds it'
		],
		['', 'Failed to save shortcut.']
	])('shows the rejection %j as written and keeps the keys', async (text, shown) => {
		bridge.answer('update_shortcut', rejection(text));
		await record_and_save([{ code: 'KeyK', ctrl: true, alt: true }]);
		expect(shortcuts.errorText).toBe(shown);
		expect(shortcuts.recordedKeys).toEqual(['Control', 'Alt', 'KeyK']);
		expect(shortcuts.popupShortcut).toBe('Control+Shift+KeyB');
		expect(shortcuts.saved).toBe(false);
		shortcuts.cancel();
		expect([shortcuts.errorText, shortcuts.recordedKeys, shortcuts.recordingTarget]).toEqual(['', [], null]);
	});
});

describe('reset', () => {
	it('sends the default for the popup and null for paste-next', async () => {
		shortcuts.popupShortcut = 'Alt+KeyK';
		shortcuts.queueShortcut = 'Alt+KeyP';
		bridge.answer('update_paste_queue_shortcut', 'Control+Shift+KeyV');
		await shortcuts.reset('popup');
		await shortcuts.reset('queue');
		await settle();
		expect(bridge.callsOf('update_shortcut')).toEqual([{ shortcutStr: 'Control+Shift+KeyB' }]);
		expect(bridge.callsOf('update_paste_queue_shortcut')).toEqual([{ shortcutStr: null }]);
		expect([shortcuts.popupShortcut, shortcuts.queueShortcut]).toEqual(['Control+Shift+KeyB', 'Control+Shift+KeyV']);
		expect([shortcuts.saved, shortcuts.feedbackTarget]).toEqual([true, 'queue']);
	});

	it('shows its own fallback text on a bare rejection', async () => {
		bridge.reject('update_shortcut', '');
		await shortcuts.reset('popup');
		expect(shortcuts.errorText).toBe('Failed to reset shortcut.');
	});
});

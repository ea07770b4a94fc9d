import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import { ControlPanel } from './control-panel.svelte';

const ANSWERS = {
	get_clipboard_paused: false,
	get_universal_paste: true,
	get_notch_island: [true, false],
	get_clip_stats: [2500, 4],
	get_clips: [['a', 'text']],
	get_queue_items: ['one', 'two'],
	get_available_update: null
};

let bridge: FakeBridge;
let panel: ControlPanel;
let content: HTMLElement;
let height = 300.2;
let unmount: (() => void) | undefined;

function mount(): void {
	panel = new ControlPanel();
	unmount = panel.mount(content);
}

const heights = () => bridge.callsOf('fit_control_height').map((a) => a.height);
const hides = () => bridge.calls.filter((c) => c.cmd === 'plugin:window|hide' && c.args.label === 'control');

beforeEach(() => {
	vi.useFakeTimers();
	vi.spyOn(console, 'error').mockImplementation(() => {});
	bridge = installFakeBridge({ label: 'control', answers: { ...ANSWERS } });
	content = document.body.appendChild(document.createElement('div'));
	content.getBoundingClientRect = () => ({ height }) as DOMRect;
	height = 300.2;
});

afterEach(() => {
	unmount?.();
	unmount = undefined;
	bridge.uninstall();
	vi.useRealTimers();
	document.body.replaceChildren();
});

describe('state load', () => {
	it('loads every step, counting clips by the store total', async () => {
		mount();
		await settle(200);
		expect([panel.capturePaused, panel.universalPasteOn, panel.notchSupported, panel.notchOn]).toEqual([
			false,
			true,
			true,
			false
		]);
		expect([panel.clipCount, panel.queueCount]).toEqual([2500, 2]);
		expect(bridge.callsOf('get_clips')).toEqual([]);
		expect(localStorage.getItem('corvane.controlDisabled')).toBe('false');
	});

	it.each([
		// the failing command, then what the panel shows: [paused, queue on, notch supported, clips, queued]
		['get_clipboard_paused', [true, true, true, 2500, 2]],
		['get_universal_paste', [false, false, true, 2500, 2]],
		['get_notch_island', [false, true, false, 2500, 2]],
		['get_clip_stats', [false, true, true, 1, 2]],
		['get_queue_items', [false, true, true, 2500, 0]],
		['get_available_update', [false, true, true, 2500, 2]]
	])('keeps the other steps when %s fails', async (cmd, expected) => {
		localStorage.setItem('corvane.controlDisabled', 'true');
		bridge.reject(cmd, 'store locked');
		mount();
		await settle(200);
		expect([
			panel.capturePaused,
			panel.universalPasteOn,
			panel.notchSupported,
			panel.clipCount,
			panel.queueCount
		]).toEqual(expected);
	});

	it('follows the mirror only when the paused state cannot be read', async () => {
		mount();
		await settle(200);
		bridge.reject('get_clipboard_paused', 'no');
		for (const [stored, paused] of [
			['true', true],
			['false', false],
			['yes', false]
		] as const) {
			localStorage.setItem('corvane.controlDisabled', stored);
			await panel.reload_control_state();
			expect(panel.capturePaused).toBe(paused);
		}
		bridge.answer('get_clipboard_paused', true);
		localStorage.setItem('corvane.controlDisabled', 'false');
		await panel.reload_control_state();
		expect(panel.capturePaused).toBe(true);
		expect(localStorage.getItem('corvane.controlDisabled')).toBe('true');
	});

	it('reloads on every open and shows the window again', async () => {
		mount();
		await settle(200);
		bridge.answer('get_clip_stats', [7, 0]);
		bridge.dispatch('control-open');
		await settle(200);
		expect(panel.clipCount).toBe(7);
		const own = bridge.calls.filter((c) => c.args.label === 'control').map((c) => c.cmd);
		expect(own).toEqual(['plugin:window|show', 'plugin:window|set_focus']);
	});
});

describe('height', () => {
	it('sends content + 14 px rounded up, skips changes under 1 px and resends on every open', async () => {
		let resized!: () => void;
		vi.stubGlobal(
			'ResizeObserver',
			class {
				constructor(cb: () => void) {
					resized = cb;
				}
				observe() {}
				disconnect() {}
			}
		);
		mount();
		expect(heights()).toEqual([315]);
		height = 300.9; // 314.9 -> 315: unchanged
		resized();
		height = 301.5; // 315.5 -> 316: 1 px more, sent
		resized();
		height = 301.4; // 316 again, not sent
		resized();
		bridge.dispatch('control-open');
		await settle(200);
		height = 0;
		resized(); // 14 px of padding alone is still a height
		expect(heights()).toEqual([315, 316, 316, 14]);
		vi.unstubAllGlobals();
	});
});

describe('focus loss', () => {
	async function open_then_blur(after_ms: number, focused_again = false): Promise<void> {
		bridge.answer('plugin:window|is_focused', focused_again);
		mount();
		await settle(200);
		bridge.dispatch('control-open');
		await settle(200);
		vi.advanceTimersByTime(after_ms);
		bridge.dispatch('corvane://focus', false);
		await vi.advanceTimersByTimeAsync(219);
		await settle(200);
	}

	it('ignores a focus loss within 450 ms of the open', async () => {
		await open_then_blur(449);
		await vi.advanceTimersByTimeAsync(1000);
		expect(hides()).toEqual([]);
	});

	it('hides 220 ms after a later focus loss', async () => {
		await open_then_blur(450);
		expect(hides()).toEqual([]);
		await vi.advanceTimersByTimeAsync(1);
		await settle(200);
		expect(hides()).toHaveLength(1);
	});

	it('stays when the window got the focus back', async () => {
		await open_then_blur(600, true);
		await vi.advanceTimersByTimeAsync(10);
		await settle(200);
		expect(hides()).toEqual([]);
	});

	it('stays when a new open came during the wait', async () => {
		await open_then_blur(600);
		bridge.dispatch('control-open');
		await vi.advanceTimersByTimeAsync(10);
		await settle(200);
		expect(hides()).toEqual([]);
	});
});

describe('keys', () => {
	const press = (init: KeyboardEventInit) => {
		const event = new KeyboardEvent('keydown', { cancelable: true, ...init });
		window.dispatchEvent(event);
		return event.defaultPrevented;
	};

	it.each([
		[{ key: ',', ctrlKey: true }, 'show_settings_window'],
		[{ key: '<', code: 'Comma', ctrlKey: true }, 'show_settings_window'],
		[{ key: ',', ctrlKey: true, shiftKey: true }, null],
		[{ key: ',', ctrlKey: true, altKey: true }, null],
		[{ key: ',' }, null],
		[{ key: 'F4', altKey: true }, 'plugin:process|exit'],
		[{ key: 'F4' }, null]
	])('%j runs %s', async (init, cmd) => {
		mount();
		await settle(200);
		bridge.clearCalls();
		expect(press(init)).toBe(cmd !== null);
		await settle(200);
		const sent = bridge.calls
			.map((c) => c.cmd)
			.filter((c) => c === 'show_settings_window' || c === 'plugin:process|exit');
		expect(sent).toEqual(cmd ? [cmd] : []);
	});

	it.each([
		[{ key: 'Escape' }, 1],
		[{ key: 'Escape', ctrlKey: true }, 0],
		[{ key: 'Escape', altKey: true }, 0],
		[{ key: 'Enter' }, 0]
	])('%j hides the panel %i time(s), as a lost focus does', async (init, times) => {
		mount();
		await settle(200);
		bridge.clearCalls();
		expect(press(init)).toBe(times > 0);
		await settle(200);
		expect(hides().length).toBe(times);
	});

	it('retries a failed exit once with code 0', async () => {
		bridge.reject('plugin:process|exit', 'not now');
		mount();
		await panel.quit_program();
		expect(bridge.callsOf('plugin:process|exit')).toEqual([{ code: 0 }, { code: 0 }]);
	});
});

describe('actions', () => {
	it('shows the settings window itself when the native side cannot, and tells the page', async () => {
		bridge.reject('show_settings_window', 'no settings window');
		mount();
		await settle(200);
		bridge.clearCalls();
		await panel.open_settings();
		await settle(200);
		const ops = bridge.calls.map((c) => `${c.cmd} ${c.args.label ?? ''}`.trim());
		expect(ops).toEqual([
			'plugin:window|hide control',
			'show_settings_window',
			'plugin:window|get_all_windows',
			'plugin:window|show settings',
			'plugin:window|set_focus settings',
			'plugin:event|emit'
		]);
		expect(bridge.emitted('settings-open')).toEqual([{ event: 'settings-open', payload: {} }]);
	});

	it('does nothing with the queue while capture is paused', async () => {
		bridge.answer('get_clipboard_paused', true);
		mount();
		await settle(200);
		await panel.toggle_universal_paste();
		expect(bridge.callsOf('set_universal_paste')).toEqual([]);
	});

	it('switches capture, mirrors it and tells the other pages', async () => {
		bridge.answer('set_clipboard_paused', ({ paused }) => paused);
		mount();
		await settle(200);
		await panel.toggle_capture();
		await settle(200);
		expect(panel.capturePaused).toBe(true);
		expect(localStorage.getItem('corvane.controlDisabled')).toBe('true');
		expect(bridge.emitted('settings-changed').map((e) => e.payload)).toEqual([{ kind: 'disabled', disabled: true }]);
	});

	it('clears history and queue, showing no count until the next open', async () => {
		mount();
		await settle(200);
		await panel.clear_history();
		await panel.clear_queue();
		await settle(200);
		expect([panel.clipCount, panel.queueCount]).toEqual([0, 0]);
		expect(bridge.emitted('settings-changed').map((e) => e.payload)).toEqual([
			{ kind: 'clips-cleared' },
			{ kind: 'queue-cleared' }
		]);
	});

	it('takes the queue state from other windows', async () => {
		mount();
		await settle(200);
		bridge.dispatch('universal-paste-changed', { enabled: false });
		expect(panel.universalPasteOn).toBe(false);
		bridge.dispatch('settings-changed', { kind: 'universal-paste', enabled: true });
		expect(panel.universalPasteOn).toBe(true);
		bridge.dispatch('settings-changed', { kind: 'universal-paste', enabled: 'no' });
		expect(panel.universalPasteOn).toBe(true);
	});
});

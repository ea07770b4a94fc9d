import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FOCUS_EVENT } from '$lib/platform';
import { clip, mount_test_page, type TestPage } from '$lib/testing/popup-fixture';

let t: TestPage;
beforeEach(() => {
	vi.useFakeTimers({ now: new Date('2026-12-16T10:00:00Z') });
});
afterEach(() => {
	t?.teardown();
	delete window.__corvanePendingOpen;
	vi.useRealTimers();
});

const clipLoads = () => t.bridge.callsOf('get_clips').length;
const hides = () => t.bridge.callsOf('plugin:window|hide').length;

describe('open protocol', () => {
	it('runs one open for a seq delivered three times, and every new seq', async () => {
		t = await mount_test_page([clip(1)]);
		const atMount = clipLoads();
		t.bridge.dispatch('popup-open', { seq: 1 });
		window.__corvaneOpen!(1);
		await t.wait(70);
		window.__corvaneOpen!(1);
		await t.wait();
		expect(clipLoads() - atMount).toBe(1);
		expect(t.p.s.shown).toBe(true);
		window.__corvaneOpen!(2);
		await t.wait();
		expect(clipLoads() - atMount).toBe(2);
	});

	it.each([
		['within 320 ms is dropped', 319, 1],
		['at 320 ms runs', 320, 2]
	])('an open without a number %s', async (_, gap, opens) => {
		t = await mount_test_page();
		const atMount = clipLoads();
		t.bridge.dispatch('popup-open', null);
		await t.wait(gap);
		t.bridge.dispatch('popup-open', {});
		await t.wait();
		expect(clipLoads() - atMount).toBe(opens);
	});

	it('takes an open left pending before the mount and clears it', async () => {
		window.__corvanePendingOpen = 4;
		t = await mount_test_page();
		expect(window.__corvanePendingOpen).toBe(false);
		expect(t.p.s.shown).toBe(true);
		window.__corvaneOpen!(4); // the re-sent hook of the same open
		await t.wait();
		expect(t.p.s.gate.lastOpenSeq).toBe(4);
		expect(clipLoads()).toBe(2); // mount and one open
	});

	it('draws nothing before the first open; reveals after the splash and removes it 300 ms later', async () => {
		t = await mount_test_page([clip(1)]);
		expect(t.p.s.shown).toBe(false);
		window.__corvaneOpen!(1);
		await t.wait(249);
		expect(t.p.s).toMatchObject({ shown: true, splashVisible: true, revealed: false, opening: true });
		await t.wait(1);
		expect(t.p.s).toMatchObject({ revealed: true, splashLeaving: true });
		await t.wait(20);
		expect(t.p.s).toMatchObject({ animationsOn: true, opening: false });
		await t.wait(300);
		expect(t.p.s.splashVisible).toBe(false);
	});
});

describe('close', () => {
	it('during the splash stops the open: no reveal, splash gone, window hidden', async () => {
		t = await mount_test_page();
		window.__corvaneOpen!(1);
		await t.wait(100);
		t.bridge.dispatch('popup-close');
		await t.wait(400);
		expect(t.p.s).toMatchObject({ revealed: false, splashVisible: false, shown: false, closing: false });
		expect(hides()).toBe(1);
		expect(t.bridge.emitted('popup-close')).toEqual([]);
	});

	it('empties the search and the filter but keeps the selection', async () => {
		t = await mount_test_page([clip(3), clip(2), clip(1)]);
		window.__corvaneOpen!(1);
		await t.wait(400);
		Object.assign(t.p.s, { searchText: 'clip', filter: 'text', selectedIndex: 2, pageSize: 120 });
		t.bridge.dispatch('popup-close');
		await t.wait(300);
		expect(t.p.s).toMatchObject({ searchText: '', filter: 'all', selectedIndex: 2, pageSize: 60 });
	});

	it('waits at most 260 ms for the ignore-cursor request, then hides', async () => {
		t = await mount_test_page();
		t.bridge.answer('plugin:window|set_ignore_cursor_events', () => new Promise(() => {}));
		window.__corvaneOpen!(1);
		await t.wait(400);
		t.bridge.dispatch('popup-close');
		await t.wait(259);
		expect(hides()).toBe(0);
		await t.wait(1);
		expect(hides()).toBe(1);
		expect(t.p.s.closing).toBe(false);
	});

	it('leaves the window shown when an open arrives during the ignore-cursor wait', async () => {
		t = await mount_test_page();
		t.bridge.answer('plugin:window|set_ignore_cursor_events', () => new Promise(() => {}));
		window.__corvaneOpen!(1);
		await t.wait(400);
		t.bridge.dispatch('popup-close');
		await t.wait(100);
		window.__corvaneOpen!(2);
		await t.wait(400);
		expect(hides()).toBe(0);
		expect(t.p.s).toMatchObject({ shown: true, revealed: true, closing: false });
	});

	it('takes the pointer back when a close’s ignore-cursor request answers after the next open began', async () => {
		t = await mount_test_page();
		const answers: (() => void)[] = [];
		t.bridge.answer(
			'plugin:window|set_ignore_cursor_events',
			() => new Promise<null>((r) => answers.push(() => r(null)))
		);
		const asked = () => t.bridge.callsOf('plugin:window|set_ignore_cursor_events').map((a) => a.value);
		window.__corvaneOpen!(1);
		await t.wait(400);
		t.bridge.dispatch('popup-close');
		await t.wait(300);
		window.__corvaneOpen!(2);
		await t.wait(100);
		expect(asked()).toEqual([true]);
		answers[0]();
		await t.wait();
		expect(asked()).toEqual([true, false]);
		// Answered before the next open, it leaves the closed popup ignoring the pointer.
		t.bridge.dispatch('popup-close');
		await t.wait(100);
		answers[2]();
		await t.wait(300);
		window.__corvaneOpen!(3);
		await t.wait(400);
		expect(asked()).toEqual([true, false, true]);
	});

	it('ends with closing false when hiding fails', async () => {
		t = await mount_test_page();
		t.bridge.reject('plugin:window|hide', 'no window');
		window.__corvaneOpen!(1);
		await t.wait(400);
		t.bridge.dispatch('popup-close');
		await t.wait(300);
		expect(t.p.s.closing).toBe(false);
	});
});

describe('focus loss', () => {
	async function opened() {
		t = await mount_test_page();
		window.__corvaneOpen!(1);
		await t.wait(300); // the open's sequence ends about here
	}
	const blur = () => t.bridge.dispatch(FOCUS_EVENT, false);

	it.each([
		['within 450 ms of the open keeps it', 100, 0],
		['later closes it', 500, 1]
	])('focus lost %s', async (_, after, closes) => {
		await opened();
		await t.wait(after);
		blur();
		await t.wait(300);
		expect(hides()).toBe(closes);
	});

	it('during a header drag, then 10 s from its start or 700 ms after its end, keeps the popup', async () => {
		await opened();
		await t.wait(500);
		let release!: () => void;
		t.bridge.answer('plugin:window|start_dragging', () => new Promise<null>((r) => (release = () => r(null))));
		const { header_mouse_down } = await import('./lifecycle');
		void header_mouse_down(t.p, new MouseEvent('mousedown', { cancelable: true }));
		await t.wait(12_000); // a long drag: the window manager holds the pointer
		blur();
		await t.wait(300);
		expect(hides()).toBe(0);
		release();
		await t.wait(600);
		blur();
		await t.wait(50);
		expect(hides()).toBe(0);
		await t.wait(100);
		blur();
		await t.wait(300);
		expect(hides()).toBe(1);
	});

	it('a short header drag keeps the popup for 10 s from its start', async () => {
		await opened();
		const { header_mouse_down } = await import('./lifecycle');
		await header_mouse_down(t.p, new MouseEvent('mousedown', { cancelable: true }));
		await t.wait(9_000);
		blur();
		await t.wait(300);
		expect(hides()).toBe(0);
		await t.wait(1_000);
		blur();
		await t.wait(300);
		expect(hides()).toBe(1);
	});

	it('gaining the focus does nothing', async () => {
		await opened();
		await t.wait(1000);
		t.bridge.dispatch(FOCUS_EVENT, true);
		await t.wait(300);
		expect(hides()).toBe(0);
	});
});

describe('settings shortcut', () => {
	it('Ctrl+, closes, then asks for the settings window, else shows it and sends settings-open', async () => {
		t = await mount_test_page();
		t.bridge.reject('show_settings_window', 'no');
		window.__corvaneOpen!(1);
		await t.wait(400);
		window.dispatchEvent(new KeyboardEvent('keydown', { key: ',', code: 'Comma', ctrlKey: true }));
		await t.wait(300);
		const order = t.bridge.calls.map((c) => c.cmd);
		expect(order.indexOf('plugin:window|hide')).toBeLessThan(order.indexOf('show_settings_window'));
		expect(t.bridge.callsOf('plugin:window|show')).toEqual([{ label: 'settings' }]);
		expect(t.bridge.emitted('settings-open')).toEqual([{ event: 'settings-open', payload: {} }]);
	});
});

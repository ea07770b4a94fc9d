import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ThemeState } from '$lib/state';
import { installFakeBridge, rejection, settle, type FakeBridge } from '$lib/testing';
import SettingsPageView from './SettingsPage.svelte';
import { SettingsPage } from './settings-page.svelte';

let bridge: FakeBridge;
let page: SettingsPage;
let unmount: (() => void) | undefined;

function install(answers: Record<string, unknown> = {}): void {
	bridge = installFakeBridge({
		label: 'settings',
		answers: {
			get_shortcut: 'Alt+KeyK',
			get_paste_queue_shortcut: 'Control+Shift+KeyV',
			get_universal_paste: false,
			get_notch_island: [false, true],
			...answers
		}
	});
}

function start(answers: Record<string, unknown> = {}): void {
	install(answers);
	page = new SettingsPage(new ThemeState('settings'));
	unmount = page.mount(document.body.appendChild(document.createElement('div')));
}

const messages = () => bridge.emitted('settings-changed').map((e) => e.payload);

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
	unmount?.();
	unmount = undefined;
	bridge.uninstall();
	vi.useRealTimers();
	document.body.replaceChildren();
});

describe('start', () => {
	it('loads the shortcuts, switches and version, hiding an unsupported notch row', async () => {
		start();
		await settle(50);
		expect([page.shortcuts.popupShortcut, page.shortcuts.queueShortcut]).toEqual(['Alt+KeyK', 'Control+Shift+KeyV']);
		expect([page.universalPaste, page.notchSupported, page.version]).toEqual([false, false, '2.2.1']);
	});

	it('keeps its start values when the queries fail', async () => {
		start({ get_shortcut: rejection('locked'), get_notch_island: rejection('locked') });
		await settle(50);
		expect([page.shortcuts.popupShortcut, page.notchSupported, page.notchOn]).toEqual([
			'Control+Shift+KeyB',
			false,
			true
		]);
	});

	it('is dark without a stored theme, and a chip only stores and sends the choice', async () => {
		start();
		await settle(50);
		expect(page.theme).toBe('dark');
		page.choose_theme('dark');
		expect(messages()).toEqual([]);
		page.choose_theme('light');
		await settle();
		expect(localStorage.getItem('corvane.theme')).toBe('light');
		expect(messages()).toEqual([{ kind: 'theme', theme: 'light' }]);
	});
});

describe('Universal Paste switch', () => {
	it('flips at once, and a failure puts back the value from before that click', async () => {
		start();
		await settle(50);
		const answers: ((v: unknown) => void)[] = [];
		const fails: ((e: unknown) => void)[] = [];
		bridge.answer('set_universal_paste', () => new Promise((ok, no) => (answers.push(ok), fails.push(no))));
		void page.toggle_universal_paste();
		expect(page.universalPaste).toBe(true);
		void page.toggle_universal_paste();
		expect(page.universalPaste).toBe(false);
		expect(bridge.callsOf('set_universal_paste')).toEqual([{ enable: true }, { enable: false }]);
		answers[0](null);
		fails[1]('no');
		vi.spyOn(console, 'error').mockImplementation(() => {});
		await settle(50);
		expect(page.universalPaste).toBe(true); // the second click's "before"
		expect(messages()).toEqual([{ kind: 'universal-paste', enabled: true }]);
	});

	it('follows the other windows', async () => {
		start();
		await settle(50);
		bridge.dispatch('universal-paste-changed', { enabled: true });
		expect(page.universalPaste).toBe(true);
		bridge.dispatch('settings-changed', { kind: 'universal-paste', enabled: false });
		expect(page.universalPaste).toBe(false);
		bridge.dispatch('settings-changed', { kind: 'shortcut', shortcut: 'Alt+KeyJ' });
		bridge.dispatch('paste-queue-shortcut-changed', { shortcut: 'Alt+KeyP' });
		expect([page.shortcuts.popupShortcut, page.shortcuts.queueShortcut]).toEqual(['Alt+KeyJ', 'Alt+KeyP']);
		bridge.answer('get_shortcut', 'ctrl+shift+b');
		bridge.dispatch('shortcut-changed', { shortcut: '' });
		await settle(50);
		expect(page.shortcuts.popupShortcut).toBe('ctrl+shift+b');
	});
});

describe('open and tours', () => {
	it('starts its tour 500 ms after load, and once done never again', async () => {
		start();
		await settle(50);
		vi.advanceTimersByTime(499);
		expect(page.tour.shown).toBe(false);
		vi.advanceTimersByTime(1);
		expect([page.tour.shown, page.tour.step]).toEqual([true, 0]);
		page.tour.finish();
		expect(localStorage.getItem('corvane.v2_settings_tour_completed')).toBe('true');
		bridge.dispatch('settings-open', {});
		vi.advanceTimersByTime(1000);
		expect(page.tour.shown).toBe(false);
	});

	it('replays the settings tour at once, even when completed', async () => {
		localStorage.setItem('corvane.v2_settings_tour_completed', 'true');
		start();
		await settle(50);
		page.tour.replay();
		expect([page.tour.shown, page.tour.step]).toEqual([true, 0]);
		expect(localStorage.getItem('corvane.v2_settings_tour_completed')).toBeNull();
	});

	it('asks the dashboard for its tour and hides the window', async () => {
		start();
		await settle(50);
		bridge.clearCalls();
		page.replay_dashboard_tour();
		await settle();
		expect(messages()).toEqual([{ kind: 'replay-tour' }]);
		expect(bridge.calls.some((c) => c.cmd === 'plugin:window|hide' && c.args.label === 'settings')).toBe(true);
	});

	it('refreshes spaces, theme and the queue state on every open', async () => {
		localStorage.setItem('corvane.v2_settings_tour_completed', 'true');
		start();
		await settle(50);
		localStorage.setItem('corvane.theme', 'light');
		localStorage.setItem(
			'corvane.customCategories',
			JSON.stringify([{ id: 'custom-1', label: 'New', dot: '#111111' }])
		);
		bridge.answer('get_universal_paste', true);
		bridge.dispatch('settings-open', {});
		await settle(50);
		expect([page.theme, page.universalPaste]).toEqual(['light', true]);
		expect(page.spaces.rows.at(-1)?.label).toBe('New');
	});

	it('commits a pending rename when it closes', async () => {
		localStorage.setItem(
			'corvane.customCategories',
			JSON.stringify([{ id: 'custom-1', label: 'Old', dot: '#111111' }])
		);
		start();
		await settle(50);
		page.spaces.start_rename('custom-1');
		page.spaces.editText = 'Renamed';
		page.close_window();
		expect(JSON.parse(localStorage.getItem('corvane.customCategories')!)[0].label).toBe('Renamed');
	});
});

describe('tab pill', () => {
	// A bar of three tab buttons 80 px apart, moved by `shift` px.
	let shift = 0;
	function bar(): HTMLElement {
		shift = 0;
		const el = document.body.appendChild(document.createElement('div'));
		['General', 'Spaces', 'Shortcuts'].forEach((tab, i) => {
			const b = el.appendChild(document.createElement('button'));
			b.className = i === 0 ? 'seg-item on' : 'seg-item';
			b.dataset.tab = tab;
			Object.defineProperty(b, 'offsetLeft', { get: () => 4 + i * 80 + shift });
			Object.defineProperty(b, 'offsetWidth', { get: () => 70 + i });
		});
		return el;
	}

	it.each([
		{ tab: 'Spaces' as const, left: 84, width: 71 },
		{ tab: 'Shortcuts' as const, left: 164, width: 72 },
		{ tab: 'General' as const, left: 4, width: 70 }
	])('moves under $tab, measured as the tab is chosen', async ({ tab, left, width }) => {
		bridge = installFakeBridge({ label: 'settings', answers: { get_notch_island: [false, true] } });
		page = new SettingsPage(new ThemeState('settings'));
		unmount = page.mount(bar());
		await vi.advanceTimersByTimeAsync(20);
		expect(page.pill).toEqual({ left: 4, width: 70, ready: true });
		void page.select_tab(tab);
		// Before the tab's content is drawn: nothing lays the new tab out early.
		expect(page.pill).toEqual({ left, width, ready: true });
		await vi.advanceTimersByTimeAsync(20);
		expect(page.activeTab).toBe(tab);
		shift = 10;
		window.dispatchEvent(new Event('resize'));
		expect(page.pill).toEqual({ left: left + 10, width, ready: true });
	});
});

const START_QUERIES = ['get_shortcut', 'get_paste_queue_shortcut', 'get_universal_paste', 'get_notch_island'];
const counts = () => START_QUERIES.map((cmd) => bridge.callsOf(cmd).length);

describe('the page as drawn', () => {
	it('starts once: its tour showing and going leaves the start-up queries and a capture alone', async () => {
		install();
		const view = render(SettingsPageView, { theme: new ThemeState('settings') });
		await settle(50);
		expect(counts()).toEqual([1, 1, 1, 1]);
		await vi.advanceTimersByTimeAsync(500);
		expect(screen.getByRole('dialog', { name: 'Guided tour' })).toBeTruthy();
		await vi.advanceTimersByTimeAsync(200);
		expect(counts()).toEqual([1, 1, 1, 1]);
		await fireEvent.click(screen.getByRole('button', { name: 'Close tour' }));
		await vi.advanceTimersByTimeAsync(200);
		expect(screen.queryByRole('dialog', { name: 'Guided tour' })).toBeNull();
		expect(localStorage.getItem('corvane.v2_settings_tour_completed')).toBe('true');
		expect(counts()).toEqual([1, 1, 1, 1]);

		// A key capture running on the Shortcuts tab outlives a replayed tour.
		await fireEvent.click(screen.getByRole('tab', { name: 'Shortcuts' }));
		await fireEvent.click(screen.getAllByRole('button', { name: 'Record' })[0]);
		await fireEvent.click(screen.getByRole('tab', { name: 'General' }));
		await fireEvent.click(screen.getByRole('button', { name: 'Replay settings tour' }));
		await vi.advanceTimersByTimeAsync(200);
		await fireEvent.click(screen.getByRole('button', { name: 'Close tour' }));
		await vi.advanceTimersByTimeAsync(200);
		expect(counts()).toEqual([1, 1, 1, 1]);
		await fireEvent.click(screen.getByRole('tab', { name: 'Shortcuts' }));
		expect(screen.getByText('Press keys…')).toBeTruthy();
		view.unmount();
	});
});

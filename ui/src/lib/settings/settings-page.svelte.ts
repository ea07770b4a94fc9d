// The settings page's state: tabs, theme choice, the Universal Paste and
// Notch Island switches, and keeping in step with the other windows. The
// page loads once, hidden, and brings itself up to date on every open.

import { tick } from 'svelte';
import { getCurrentWindow, getVersion, invoke, listen, type UnlistenFn } from '$lib/platform';
import {
	listen_settings_changed,
	send_settings_changed,
	type SettingsMessage,
	type Theme,
	type ThemeState
} from '$lib/state';
import { SettingsTour } from '$lib/tours/settings-tour.svelte';
import type { SettingsTab } from '$lib/tours/tour-steps';
import { Shortcuts } from './shortcuts.svelte';
import { Spaces } from './spaces.svelte';

export const TABS: SettingsTab[] = ['General', 'Spaces', 'Shortcuts'];
export type { SettingsTab };

/** Presses inside these never start a window drag. */
const NO_DRAG =
	'button, input, a, label, .seg, .toggle, .row-action, .window-controls, .bento-backdrop, .bento-panel';

const next_frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/** `theme` is the route's; it follows the other windows while the route is mounted. */
export function create_settings_page(theme: ThemeState) {
	const win = getCurrentWindow();
	const spaces = new Spaces();
	const shortcuts = new Shortcuts();

	let activeTab = $state<SettingsTab>('General');
	let focused = $state(true);
	let universalPaste = $state(false);
	let notchSupported = $state(false);
	let notchOn = $state(true);
	let pill = $state({ left: 0, width: 0, ready: false });
	let version = $state('');
	let tabBar: HTMLElement | null = null;

	async function select_tab(tab: SettingsTab): Promise<void> {
		// The tab buttons keep their places whatever the tab shows, so the
		// chosen one is measured before its content changes: the layout read
		// then is the one already there, not an early layout of the new tab.
		measure_pill(tab);
		activeTab = tab;
		await tick();
		await next_frame();
	}

	const tour = new SettingsTour(select_tab);

	function measure_pill(tab: SettingsTab = activeTab): void {
		const on = tabBar?.querySelector<HTMLElement>(`.seg-item[data-tab="${tab}"]`);
		if (!on) return;
		pill = { left: on.offsetLeft, width: on.offsetWidth, ready: true };
	}

	const measure_soon = () => requestAnimationFrame(() => measure_pill());
	const remeasure_pill = () => measure_pill();

	function choose_theme(next: Theme): void {
		theme.choose(next);
	}

	async function toggle_universal_paste(): Promise<void> {
		const before = universalPaste;
		const next = !before;
		universalPaste = next;
		try {
			await invoke('set_universal_paste', { enable: next });
			void send_settings_changed({ kind: 'universal-paste', enabled: next });
		} catch (error) {
			universalPaste = before;
			console.error('Failed to set Universal Paste:', error);
		}
	}

	async function toggle_notch(): Promise<void> {
		const before = notchOn;
		notchOn = !before;
		try {
			await invoke('set_notch_island', { enable: !before });
		} catch (error) {
			notchOn = before;
			console.error('Failed to set Notch Island:', error);
		}
	}

	function close_window(): void {
		spaces.commit_rename();
		win.hide().catch(() => {});
	}

	function minimize_window(): void {
		win.minimize().catch(() => {});
	}

	function title_bar_press(event: MouseEvent): void {
		if (event.button !== 0) return;
		if ((event.target as Element | null)?.closest?.(NO_DRAG)) return;
		event.preventDefault();
		win.startDragging().catch(() => {});
	}

	function replay_dashboard_tour(): void {
		void send_settings_changed({ kind: 'replay-tour' });
		close_window();
	}

	async function load_universal_paste(): Promise<void> {
		try {
			const on = await invoke<unknown>('get_universal_paste');
			if (typeof on === 'boolean' && on !== universalPaste) universalPaste = on;
		} catch {
			// the switch keeps its value
		}
	}

	async function load_start_values(): Promise<void> {
		const text = (v: unknown) => (typeof v === 'string' && v ? v : null);
		await Promise.all([
			invoke('get_shortcut')
				.then((v) => text(v) && (shortcuts.popupShortcut = text(v)!))
				.catch(() => {}),
			invoke('get_paste_queue_shortcut')
				.then((v) => text(v) && (shortcuts.queueShortcut = text(v)!))
				.catch(() => {}),
			load_universal_paste(),
			invoke<unknown>('get_notch_island')
				.then((pair) => {
					if (!Array.isArray(pair)) return;
					notchSupported = pair[0] === true;
					notchOn = pair[1] !== false;
				})
				.catch(() => {}),
			getVersion()
				.then((v) => (version = typeof v === 'string' ? v : ''))
				.catch(() => {})
		]);
	}

	function on_settings_open(): void {
		spaces.load();
		theme.reread();
		void load_universal_paste();
		measure_soon();
		tour.start_test();
	}

	function on_settings_changed(message: SettingsMessage): void {
		switch (message.kind) {
			case 'universal-paste':
				universalPaste = message.enabled;
				break;
			case 'shortcut':
				shortcuts.popupShortcut = message.shortcut;
				break;
			case 'paste-queue-shortcut':
				shortcuts.queueShortcut = message.shortcut;
				break;
			case 'categories':
				spaces.load();
				break;
		}
	}

	function on_shortcut_changed(payload: unknown): void {
		const shortcut = (payload as { shortcut?: unknown } | null)?.shortcut;
		if (typeof shortcut === 'string' && shortcut) shortcuts.popupShortcut = shortcut;
		else
			invoke<unknown>('get_shortcut')
				.then((v) => typeof v === 'string' && v && (shortcuts.popupShortcut = v))
				.catch(() => {});
	}

	/** Starts the page on its tab bar; answers the teardown. */
	function mount(bar: HTMLElement): () => void {
		tabBar = bar;
		spaces.load();
		measure_soon();
		window.addEventListener('resize', remeasure_pill);

		let stopped = false;
		const offs: UnlistenFn[] = [];
		const keep = (p: Promise<UnlistenFn>) =>
			p.then((off) => (stopped ? off() : offs.push(off))).catch(() => {});
		keep(
			win.onFocusChanged(({ payload }) => {
				const now = payload === true;
				if (now !== focused) focused = now;
				if (now) theme.reread();
			})
		);
		void load_start_values();
		keep(
			listen<{ enabled?: unknown }>('universal-paste-changed', ({ payload }) => {
				if (typeof payload?.enabled === 'boolean') universalPaste = payload.enabled;
			})
		);
		keep(listen('shortcut-changed', ({ payload }) => on_shortcut_changed(payload)));
		keep(
			listen<{ shortcut?: unknown }>('paste-queue-shortcut-changed', ({ payload }) => {
				if (typeof payload?.shortcut === 'string' && payload.shortcut)
					shortcuts.queueShortcut = payload.shortcut;
			})
		);
		keep(listen_settings_changed(on_settings_changed));
		keep(listen('settings-open', () => on_settings_open()));
		tour.start_test();

		return () => {
			stopped = true;
			offs.forEach((off) => off());
			window.removeEventListener('resize', remeasure_pill);
			shortcuts.destroy();
			tour.destroy();
			tabBar = null;
		};
	}

	return {
		spaces,
		shortcuts,
		tour,
		get activeTab() {
			return activeTab;
		},
		get focused() {
			return focused;
		},
		get theme() {
			return theme.theme;
		},
		get universalPaste() {
			return universalPaste;
		},
		get notchSupported() {
			return notchSupported;
		},
		get notchOn() {
			return notchOn;
		},
		get pill() {
			return pill;
		},
		get version() {
			return version;
		},
		mount,
		select_tab,
		choose_theme,
		toggle_universal_paste,
		toggle_notch,
		close_window,
		minimize_window,
		title_bar_press,
		replay_dashboard_tour
	};
}

export type SettingsPage = ReturnType<typeof create_settings_page>;

// The settings page's state: tabs, theme choice, the Universal Paste and
// Notch Island switches, and keeping in step with the other windows. The
// page loads once, hidden, and brings itself up to date on every open.

import { tick } from 'svelte';
import { EVENTS, getCurrentWindow, getVersion, invoke, listen, type UnlistenFn } from '$lib/platform';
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
const NO_DRAG = 'button, input, a, label, .seg, .toggle, .row-action, .window-controls, .bento-backdrop, .bento-panel';

const next_frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

const text_or_null = (v: unknown) => (typeof v === 'string' && v ? v : null);

/** `theme` is the route's; it follows the other windows while the route is mounted. */
export class SettingsPage {
	readonly spaces = new Spaces();
	readonly shortcuts = new Shortcuts();
	readonly tour = new SettingsTour((tab) => this.select_tab(tab));
	activeTab = $state<SettingsTab>('General');
	focused = $state(true);
	universalPaste = $state(false);
	notchSupported = $state(false);
	notchOn = $state(true);
	pill = $state({ left: 0, width: 0, ready: false });
	version = $state('');
	theme = $derived.by(() => this.#theme.theme);

	#theme: ThemeState;
	#win = getCurrentWindow();
	#tabBar: HTMLElement | null = null;

	constructor(theme: ThemeState) {
		this.#theme = theme;
	}

	async select_tab(tab: SettingsTab): Promise<void> {
		// The tab buttons keep their places whatever the tab shows, so the
		// chosen one is measured before its content changes: the layout read
		// then is the one already there, not an early layout of the new tab.
		this.#measure_pill(tab);
		this.activeTab = tab;
		await tick();
		await next_frame();
	}

	#measure_pill(tab: SettingsTab = this.activeTab): void {
		const on = this.#tabBar?.querySelector<HTMLElement>(`.seg-item[data-tab="${tab}"]`);
		if (!on) return;
		this.pill = { left: on.offsetLeft, width: on.offsetWidth, ready: true };
	}

	#measure_soon(): void {
		requestAnimationFrame(() => this.#measure_pill());
	}

	// A field, not a method: the same function is added and removed.
	#remeasure_pill = () => this.#measure_pill();

	choose_theme(next: Theme): void {
		this.#theme.choose(next);
	}

	async toggle_universal_paste(): Promise<void> {
		const before = this.universalPaste;
		const next = !before;
		this.universalPaste = next;
		try {
			await invoke('set_universal_paste', { enable: next });
			void send_settings_changed({ kind: 'universal-paste', enabled: next });
		} catch (error) {
			this.universalPaste = before;
			console.error('Failed to set Universal Paste:', error);
		}
	}

	async toggle_notch(): Promise<void> {
		const before = this.notchOn;
		this.notchOn = !before;
		try {
			await invoke('set_notch_island', { enable: !before });
		} catch (error) {
			this.notchOn = before;
			console.error('Failed to set Notch Island:', error);
		}
	}

	close_window(): void {
		this.spaces.commit_rename();
		this.#win.hide().catch(() => {});
	}

	minimize_window(): void {
		this.#win.minimize().catch(() => {});
	}

	title_bar_press(event: MouseEvent): void {
		if (event.button !== 0) return;
		if ((event.target as Element | null)?.closest?.(NO_DRAG)) return;
		event.preventDefault();
		this.#win.startDragging().catch(() => {});
	}

	replay_dashboard_tour(): void {
		void send_settings_changed({ kind: 'replay-tour' });
		this.close_window();
	}

	async #load_universal_paste(): Promise<void> {
		try {
			const on = await invoke<unknown>('get_universal_paste');
			if (typeof on === 'boolean' && on !== this.universalPaste) this.universalPaste = on;
		} catch {
			// the switch keeps its value
		}
	}

	async #load_start_values(): Promise<void> {
		await Promise.all([
			invoke('get_shortcut')
				.then((v) => text_or_null(v) && (this.shortcuts.popupShortcut = text_or_null(v)!))
				.catch(() => {}),
			invoke('get_paste_queue_shortcut')
				.then((v) => text_or_null(v) && (this.shortcuts.queueShortcut = text_or_null(v)!))
				.catch(() => {}),
			this.#load_universal_paste(),
			invoke<unknown>('get_notch_island')
				.then((pair) => {
					if (!Array.isArray(pair)) return;
					this.notchSupported = pair[0] === true;
					this.notchOn = pair[1] !== false;
				})
				.catch(() => {}),
			getVersion()
				.then((v) => (this.version = typeof v === 'string' ? v : ''))
				.catch(() => {})
		]);
	}

	#on_settings_open(): void {
		this.spaces.load();
		this.#theme.reread();
		void this.#load_universal_paste();
		this.#measure_soon();
		this.tour.start_test();
	}

	#on_settings_changed(message: SettingsMessage): void {
		switch (message.kind) {
			case 'universal-paste':
				this.universalPaste = message.enabled;
				break;
			case 'shortcut':
				this.shortcuts.popupShortcut = message.shortcut;
				break;
			case 'paste-queue-shortcut':
				this.shortcuts.queueShortcut = message.shortcut;
				break;
			case 'categories':
				this.spaces.load();
				break;
		}
	}

	#on_shortcut_changed(payload: unknown): void {
		const shortcut = (payload as { shortcut?: unknown } | null)?.shortcut;
		if (typeof shortcut === 'string' && shortcut) this.shortcuts.popupShortcut = shortcut;
		else
			invoke<unknown>('get_shortcut')
				.then((v) => typeof v === 'string' && v && (this.shortcuts.popupShortcut = v))
				.catch(() => {});
	}

	/** Starts the page on its tab bar; answers the teardown. */
	mount(bar: HTMLElement): () => void {
		this.#tabBar = bar;
		this.spaces.load();
		this.#measure_soon();
		window.addEventListener('resize', this.#remeasure_pill);

		let stopped = false;
		const offs: UnlistenFn[] = [];
		const keep = (p: Promise<UnlistenFn>) => p.then((off) => (stopped ? off() : offs.push(off))).catch(() => {});
		keep(
			this.#win.onFocusChanged(({ payload }) => {
				const now = payload === true;
				if (now !== this.focused) this.focused = now;
				if (now) this.#theme.reread();
			})
		);
		void this.#load_start_values();
		keep(
			listen<{ enabled?: unknown }>(EVENTS.universalPasteChanged, ({ payload }) => {
				if (typeof payload?.enabled === 'boolean') this.universalPaste = payload.enabled;
			})
		);
		keep(listen(EVENTS.shortcutChanged, ({ payload }) => this.#on_shortcut_changed(payload)));
		keep(
			listen<{ shortcut?: unknown }>(EVENTS.pasteQueueShortcutChanged, ({ payload }) => {
				if (typeof payload?.shortcut === 'string' && payload.shortcut) this.shortcuts.queueShortcut = payload.shortcut;
			})
		);
		keep(listen_settings_changed((message) => this.#on_settings_changed(message)));
		keep(listen(EVENTS.settingsOpen, () => this.#on_settings_open()));
		this.tour.start_test();

		return () => {
			stopped = true;
			offs.forEach((off) => off());
			window.removeEventListener('resize', this.#remeasure_pill);
			this.shortcuts.destroy();
			this.tour.destroy();
			this.#tabBar = null;
		};
	}
}

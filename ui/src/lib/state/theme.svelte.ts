// Each page holds a theme, "light" or "dark". A change the user makes is
// applied, stored and sent to the other windows; a change from another window
// (message or storage notice) is applied and, on the dashboard only, stored,
// and never sent again. An unchanged theme applies nothing.

import { onMount } from 'svelte';
import { pageWindow, type UnlistenFn } from '$lib/platform';
import { STORAGE_KEYS } from './keys';
import { listen_settings_changed, on_storage_notice, send_settings_changed, type Theme } from './messages';
import { read_text } from './storage';
import { write_theme } from './writers';

/** The pages that hold a theme (the control panel has none). */
export type ThemedPage = 'dashboard' | 'popup' | 'settings' | 'notch';

/** A stored theme text as `page` reads it: settings takes anything but "light" as dark, the others anything but "dark" as light. */
export function theme_from_text(page: ThemedPage, text: string | null): Theme {
	if (page === 'settings') return text === 'light' ? 'light' : 'dark';
	return text === 'dark' ? 'dark' : 'light';
}

/** The stored theme with that page's default; never fails. */
export function read_theme(page: ThemedPage): Theme {
	return theme_from_text(page, read_text(STORAGE_KEYS.theme));
}

export const DASHBOARD_BACKGROUND: Readonly<Record<Theme, string>> = {
	dark: '#1a1916',
	light: '#f9f4e9'
};

/** The dashboard's way of showing a theme: root classes and the root and body background. */
export function apply_dashboard_theme(theme: Theme, doc: Document = pageWindow().document): void {
	const root = doc.documentElement;
	root.classList.toggle('theme-dark', theme === 'dark');
	root.classList.toggle('theme-light', theme === 'light');
	root.style.backgroundColor = DASHBOARD_BACKGROUND[theme];
	if (doc.body) doc.body.style.backgroundColor = DASHBOARD_BACKGROUND[theme];
}

/**
 * The theme of `page`, read from storage with the page's default and applied
 * once through `apply` at construction. Construct it while the page mounts.
 */
export class ThemeState {
	/** The page's current theme; changed through `choose` and `adopt`, which apply it. */
	theme = $state<Theme>('light');
	#page: ThemedPage;
	#apply: (theme: Theme) => void;

	constructor(page: ThemedPage, apply: (theme: Theme) => void = () => {}) {
		this.#page = page;
		this.#apply = apply;
		this.theme = read_theme(page);
		apply(this.theme);
	}

	#set(next: Theme): boolean {
		if (next === this.theme) return false;
		this.theme = next;
		this.#apply(next);
		return true;
	}

	/** The user chose `next`: apply, store, send. */
	choose(next: Theme): void {
		if (!this.#set(next)) return;
		write_theme(next);
		void send_settings_changed({ kind: 'theme', theme: next });
	}

	/** Another window changed the theme: apply (the dashboard also stores it). */
	adopt(next: Theme): void {
		if (this.#set(next) && this.#page === 'dashboard') write_theme(next);
	}

	/** Reads the store again and adopts what it holds (settings, on focus and `settings-open`). */
	reread(): void {
		this.adopt(read_theme(this.#page));
	}

	/** Follows storage notices and "theme" messages until the answered function is called. */
	async follow(): Promise<UnlistenFn> {
		const page = this.#page;
		const stop_notices = on_storage_notice((key, value) => {
			if (key !== STORAGE_KEYS.theme) return;
			if (page === 'settings' || page === 'notch') this.adopt(theme_from_text(page, value));
			else if (value === null || value === '' || value === 'light' || value === 'dark')
				// a removed theme is light; other texts are ignored
				this.adopt(value === 'dark' ? 'dark' : 'light');
		});
		try {
			const stop_messages = await listen_settings_changed((message) => {
				if (message.kind === 'theme') this.adopt(message.theme);
			});
			return () => {
				stop_notices();
				stop_messages();
			};
		} catch (error) {
			// Without messages the page still follows the store.
			console.error('Failed to listen for theme messages:', error);
			return stop_notices;
		}
	}
}

/** The dashboard's tests still build their theme this way. */
export function create_theme(page: ThemedPage, apply?: (theme: Theme) => void): ThemeState {
	return new ThemeState(page, apply);
}

/**
 * A route's theme: created now, following the other windows while the
 * component is mounted. Call it while a component initialises.
 */
export function hold_theme(page: ThemedPage, apply?: (theme: Theme) => void): ThemeState {
	const theme = new ThemeState(page, apply);
	onMount(() => {
		let stop: UnlistenFn | undefined;
		let gone = false;
		void theme.follow().then((off) => (gone ? off() : (stop = off)));
		return () => {
			gone = true;
			stop?.();
		};
	});
	return theme;
}

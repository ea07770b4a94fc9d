import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, loadPageModules, settle, type FakeBridge } from '$lib/testing';
import { apply_dashboard_theme, STORAGE_KEYS, ThemeState, type Theme } from './index';

let bridge: FakeBridge;
beforeEach(() => {
	bridge = installFakeBridge({ label: 'main' });
});
afterEach(() => bridge.uninstall());

const stops: (() => void)[] = [];
afterEach(() => stops.splice(0).forEach((stop) => stop()));

// Resolves once `win` has had the next storage notice (after the page's own listeners).
const next_notice = (win: Window) =>
	new Promise<void>((resolve) => win.addEventListener('storage', () => resolve(), { once: true }));

async function second_page(label: string) {
	const page = bridge.openPage(label);
	const state = await loadPageModules(page.window, () => import('./index'));
	return { page, state };
}

describe('theme', () => {
	it('reaches a second page by notice and by message and is applied there once', async () => {
		const dash_applied: Theme[] = [];
		const dash = new ThemeState('dashboard', (t) => dash_applied.push(t));
		stops.push(await dash.follow());

		const { state, page } = await second_page('popup');
		const popup_applied: Theme[] = [];
		const popup = new state.ThemeState('popup', (t) => popup_applied.push(t));
		stops.push(await popup.follow());

		const notice = next_notice(page.window);
		dash.choose('dark');
		await settle(); // the message has arrived
		await notice; // and so has the notice
		expect(popup_applied).toEqual(['light', 'dark']);
		expect(dash_applied).toEqual(['light', 'dark']); // its own message changed nothing
		expect(localStorage.getItem(STORAGE_KEYS.theme)).toBe('dark');
		expect(bridge.emitted('settings-changed')).toEqual([
			{ event: 'settings-changed', payload: { kind: 'theme', theme: 'dark' } }
		]);
	});

	it('a theme adopted from another window is never re-sent; only the dashboard stores it', async () => {
		const dash = new ThemeState('dashboard');
		stops.push(await dash.follow());
		const { page, state } = await second_page('settings');
		const settings = new state.ThemeState('settings');
		stops.push(await settings.follow());
		expect(settings.theme).toBe('dark'); // nothing stored: settings is dark, the dashboard light
		expect(dash.theme).toBe('light');

		page.broadcast('settings-changed', { kind: 'theme', theme: 'dark' });
		expect(dash.theme).toBe('dark');
		expect(localStorage.getItem(STORAGE_KEYS.theme)).toBe('dark');

		localStorage.removeItem(STORAGE_KEYS.theme);
		bridge.broadcast('settings-changed', { kind: 'theme', theme: 'light' });
		expect(settings.theme).toBe('light');
		expect(localStorage.getItem(STORAGE_KEYS.theme)).toBe('light'); // stored by the dashboard
		await settle();
		expect(bridge.emitted()).toEqual([]);
		expect(page.emitted()).toEqual([]);
	});

	it('ignores "purple" and other kinds; a removed theme is light on the dashboard', async () => {
		localStorage.setItem(STORAGE_KEYS.theme, 'dark');
		const applied: Theme[] = [];
		const dash = new ThemeState('dashboard', (t) => applied.push(t));
		stops.push(await dash.follow());
		const { page } = await second_page('settings');

		page.broadcast('settings-changed', { kind: 'theme', theme: 'purple' });
		page.broadcast('settings-changed', { kind: 'themes', theme: 'light' });
		let notice = next_notice(window);
		page.window.localStorage.setItem(STORAGE_KEYS.theme, 'purple');
		await notice;
		expect(applied).toEqual(['dark']);

		notice = next_notice(window);
		page.window.localStorage.removeItem(STORAGE_KEYS.theme);
		await notice;
		expect(applied).toEqual(['dark', 'light']);
	});

	it('settings reads anything but "light" as dark, also on re-reading', () => {
		const settings = new ThemeState('settings');
		localStorage.setItem(STORAGE_KEYS.theme, 'light');
		settings.reread();
		expect(settings.theme).toBe('light');
		localStorage.setItem(STORAGE_KEYS.theme, 'DARK');
		settings.reread();
		expect(settings.theme).toBe('dark');
	});

	it('the dashboard paints the root and the body', () => {
		apply_dashboard_theme('dark');
		const root = document.documentElement;
		expect([...root.classList]).toEqual(expect.arrayContaining(['theme-dark']));
		expect(root.classList.contains('theme-light')).toBe(false);
		expect(root.style.backgroundColor).toBe('rgb(26, 25, 22)');
		expect(document.body.style.backgroundColor).toBe('rgb(26, 25, 22)');
		apply_dashboard_theme('light');
		expect(root.classList.contains('theme-light')).toBe(true);
		expect(root.classList.contains('theme-dark')).toBe(false);
		expect(document.body.style.backgroundColor).toBe('rgb(249, 244, 233)');
	});
});

import { render } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import { STORAGE_KEYS as K } from '$lib/state';
import Dashboard from './+page.svelte';
import Popup from './popup/+page.svelte';
import Settings from './settings/+page.svelte';

let bridge: FakeBridge;
beforeEach(() => {
	bridge = installFakeBridge({ label: 'main' });
	localStorage.setItem(K.migratedDefaultsV2, 'true');
	// The dashboard reads the update manifest at start: answer it offline.
	vi.stubGlobal(
		'fetch',
		vi.fn(async () => new Response('', { status: 404 }))
	);
});
afterEach(() => {
	bridge.uninstall();
	vi.unstubAllGlobals();
});

describe('routes hold the shared state', () => {
	it.each([
		['dashboard', Dashboard],
		['popup', Popup]
	])('the %s route repairs and seeds storage at mount', (_name, Route) => {
		localStorage.setItem(K.categoryColors, '{"text":"#010203","code":');
		localStorage.setItem(K.categorySymbols, JSON.stringify({ image: '\u{1F5BC}' }));
		render(Route);
		expect(JSON.parse(localStorage.getItem(K.categoryColors)!)).toMatchObject({ text: '#ff6b7c', all: '#9aa2ae' });
		expect(JSON.parse(localStorage.getItem(K.categorySymbols)!).image).toBe('IMG');
	});

	it('the dashboard is light by default and follows a theme message, storing it', async () => {
		render(Dashboard);
		expect(document.documentElement.classList.contains('theme-light')).toBe(true);
		await settle();
		expect(bridge.listening('settings-changed')).toBe(true);
		bridge.dispatch('settings-changed', { kind: 'theme', theme: 'dark' });
		expect(document.documentElement.classList.contains('theme-dark')).toBe(true);
		expect(localStorage.getItem(K.theme)).toBe('dark');
		expect(bridge.emitted()).toEqual([]);
	});

	it('settings holds its own dark default', () => {
		const view = render(Settings);
		// the Appearance chips mark the held theme
		expect(view.getByRole('button', { name: 'Dark' }).getAttribute('aria-pressed')).toBe('true');
		view.unmount();
	});
});

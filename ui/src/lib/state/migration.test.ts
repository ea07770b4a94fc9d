import { describe, expect, it, vi } from 'vitest';
import {
	STORAGE_KEYS as K,
	prepare_storage,
	run_storage_migration,
	seed_category_colors,
	seed_category_symbols
} from './index';

describe('start-up migration', () => {
	it.each([
		['a v3 mark moves to v2 without a reload', { [K.migratedDefaultsV3]: 'x' }, true, 0],
		['a first start sets v2 and reloads once', {}, false, 1],
		['a migrated store is left alone', { [K.migratedDefaultsV2]: 'yes', [K.migratedDefaultsV3]: 'x' }, true, 0]
	])('%s', (_name, stored: Record<string, string>, continues, reloads) => {
		for (const [k, v] of Object.entries(stored)) localStorage.setItem(k, v);
		const reload = vi.fn();
		expect(run_storage_migration(reload)).toBe(continues);
		expect(reload).toHaveBeenCalledTimes(reloads);
		expect(localStorage.getItem(K.migratedDefaultsV2)).toBe(stored[K.migratedDefaultsV2] ?? 'true');
		if (!stored[K.migratedDefaultsV2]) expect(localStorage.getItem(K.migratedDefaultsV3)).toBeNull();
		// the page after the reload goes on
		expect(run_storage_migration(reload)).toBe(true);
		expect(reload).toHaveBeenCalledTimes(reloads);
	});

	it('does not reload when the mark cannot be stored, so a lost write cannot loop', () => {
		vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
			throw new DOMException('full', 'QuotaExceededError');
		});
		const reload = vi.fn();
		expect(run_storage_migration(reload)).toBe(true);
		expect(reload).not.toHaveBeenCalled();
	});

	it('stops the start before seeding when it reloads', () => {
		expect(prepare_storage(() => {})).toBe(false);
		expect(localStorage.getItem(K.categoryColors)).toBeNull();
		expect(prepare_storage(() => {})).toBe(true);
		expect(JSON.parse(localStorage.getItem(K.categoryColors)!)).toMatchObject({ all: '#9aa2ae', pinned: '#ff5b63' });
		expect(JSON.parse(localStorage.getItem(K.categorySymbols)!)).toMatchObject({ image: 'IMG', code: '{}' });
	});

	it('repairs every damaged key by its own rule', () => {
		localStorage.setItem(K.migratedDefaultsV2, 'true');
		const keys = Object.values(K).filter((k) => k !== K.migratedDefaultsV2);
		for (const key of keys) localStorage.setItem(key, '{damaged');
		expect(prepare_storage(() => {})).toBe(true);
		const left = Object.fromEntries(keys.map((k) => [k, localStorage.getItem(k)]));
		expect(left).toEqual({
			[K.theme]: '{damaged', // reads as the page's default
			[K.categoryLabels]: null,
			[K.customCategories]: '{damaged', // kept, read as none
			[K.categoryColors]: expect.stringContaining('"all":"#9aa2ae"'),
			[K.hiddenCategories]: null,
			[K.categorySymbols]: expect.stringContaining('"image":"IMG"'),
			[K.categoryOrder]: null,
			[K.clipPriorityOrder]: null,
			[K.customClipTitles]: null,
			[K.customClipStickers]: null,
			[K.timerStickerBackup]: null,
			[K.pausedTimers]: '{damaged', // kept, read as none
			[K.dashboardTourCompleted]: '{damaged',
			[K.settingsTourCompleted]: '{damaged',
			[K.migratedDefaultsV3]: '{damaged',
			[K.controlDisabled]: '{damaged',
			[K.universalPaste]: '{damaged'
		});
	});
});

describe('seeding', () => {
	it('adds the built-in colours, keeps stored ones, drops what is not #rrggbb', () => {
		localStorage.setItem(K.categoryColors, '{"text":"#010203","custom-9":"#0a0b0c","code":"red"}');
		const colors = seed_category_colors();
		expect(colors).toMatchObject({ text: '#010203', 'custom-9': '#0a0b0c', code: '#a452c5', all: '#9aa2ae' });
		expect(JSON.parse(localStorage.getItem(K.categoryColors)!)).toEqual(colors);
		expect(Object.values(colors).every((c) => /^#[0-9a-f]{6}$/i.test(c))).toBe(true);
	});

	it('replaces an unreadable colour map and writes nothing when nothing was added', () => {
		localStorage.setItem(K.categoryColors, 'not json');
		const seeded = seed_category_colors();
		expect(Object.keys(seeded)).toHaveLength(10);
		const set = vi.spyOn(Storage.prototype, 'setItem');
		expect(seed_category_colors()).toEqual(seeded);
		expect(set).not.toHaveBeenCalled();
	});

	it("replaces missing, empty and picture-emoji symbols and keeps the user's own", () => {
		localStorage.setItem(
			K.categorySymbols,
			JSON.stringify({ image: '\u{1F5BC}\u{FE0F}', color: '\u{1F5BC}', text: '', code: '</>', 'custom-1': '★' })
		);
		expect(seed_category_symbols()).toEqual({
			image: 'IMG',
			color: 'CLR',
			text: 'T',
			code: '</>',
			link: 'go',
			email: '@',
			number: '#',
			'custom-1': '★'
		});
		const set = vi.spyOn(Storage.prototype, 'setItem');
		seed_category_symbols();
		expect(set).not.toHaveBeenCalled();
	});
});

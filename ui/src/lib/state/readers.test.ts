import { describe, expect, it, vi } from 'vitest';
import {
	category_labels,
	read_category_colors,
	read_category_labels,
	read_category_order,
	read_category_symbols,
	read_clip_priority_order,
	read_clip_stickers,
	read_clip_titles,
	read_control_disabled,
	read_custom_categories,
	read_hidden_categories,
	read_paused_timers,
	read_theme,
	read_timer_sticker_backup,
	read_tour_completed,
	read_universal_paste,
	StoredValueError,
	STORAGE_KEYS as K,
	entry_for,
	write_json,
	type OnBad
} from './index';

type Reader = (on_bad?: OnBad) => unknown;

// Each JSON key with its reader, the default the dashboard and popup use at
// start, a stored value with junk in it and what the reader keeps of it.
const json_keys: [string, Reader, OnBad, string, unknown][] = [
	[K.categoryLabels, read_category_labels, 'remove', '{"code":"Snippets","x":3}', { code: 'Snippets' }],
	[
		K.customCategories,
		read_custom_categories,
		'ignore',
		'[{"id":"custom-1","label":"Work","dot":"#112233"},{"id":"custom-2","label":"Bad","dot":"red;}"},7,{"label":"no id"}]',
		[
			{ id: 'custom-1', label: 'Work', dot: '#112233' },
			{ id: 'custom-2', label: 'Bad', dot: '#6e8466' }
		]
	],
	[
		K.categoryColors,
		read_category_colors,
		'remove',
		'{"text":"#AbCdEf","code":"url(x)","link":"#abc"}',
		{ text: '#AbCdEf' }
	],
	[K.hiddenCategories, read_hidden_categories, 'remove', '["code","all",5]', ['code']],
	[K.categorySymbols, read_category_symbols, 'remove', '{"text":"Tx","code":null}', { text: 'Tx' }],
	[K.categoryOrder, read_category_order, 'remove', '["link",3,"all"]', ['link', 'all']],
	[K.clipPriorityOrder, read_clip_priority_order, 'remove', '[3,"4",5.5,7]', [3, 7]],
	[K.customClipTitles, read_clip_titles, 'remove', '{"3":"Mine","4":false}', { '3': 'Mine' }],
	[K.customClipStickers, read_clip_stickers, 'remove', '{"3":"pin-red"}', { '3': 'pin-red' }],
	[K.timerStickerBackup, read_timer_sticker_backup, 'remove', '{"3":"none"}', { '3': 'none' }],
	[K.pausedTimers, read_paused_timers, 'ignore', '{"3":120,"4":"9","5":-1}', { '3': 120 }]
];

// Texts no JSON reader can use: not JSON, or JSON of the wrong kind (an
// object where a list belongs and the other way round included).
const bad_values = (list: boolean) => ['{not json', '"a text"', '42', 'null', 'true', list ? '{"0":1}' : '[1,2]'];

describe('JSON readers', () => {
	it.each(json_keys)('%s: absent reads as null; usable entries are kept', (key, read, _d, stored, kept) => {
		expect(read()).toBeNull();
		localStorage.setItem(key, stored);
		expect(read()).toEqual(kept);
		expect(localStorage.getItem(key)).toBe(stored); // reading writes nothing
	});

	const cases = json_keys.flatMap(([key, read, on_default, , kept]) =>
		bad_values(Array.isArray(kept)).map((bad) => [key, read, on_default, bad] as const)
	);

	it.each(cases)('%s holding %s: each reader mode', (key, read, on_default, bad) => {
		localStorage.setItem(key, bad);
		expect(() => read('throw')).toThrow(StoredValueError);
		expect(localStorage.getItem(key)).toBe(bad); // settings and notch keep theirs
		expect(read('ignore')).toBeNull();
		expect(localStorage.getItem(key)).toBe(bad);
		expect(read()).toBeNull();
		expect(localStorage.getItem(key)).toBe(on_default === 'remove' ? null : bad);
		expect(read('remove')).toBeNull();
		expect(localStorage.getItem(key)).toBeNull();
	});

	it('merges stored labels over the built-in ones', () => {
		write_json(K.categoryLabels, { code: 'Snippets', 'custom-1': 'Work' });
		expect(category_labels()).toMatchObject({ code: 'Snippets', 'custom-1': 'Work', link: 'Links', all: 'All' });
		localStorage.setItem(K.categoryLabels, '{');
		expect(category_labels().code).toBe('Code');
	});

	it('writes compact JSON and looks ids up by number and by text', () => {
		write_json(K.customClipTitles, { 12: 'Twelve' });
		expect(localStorage.getItem(K.customClipTitles)).toBe('{"12":"Twelve"}');
		const titles = read_clip_titles();
		expect(entry_for(titles, 12)).toBe('Twelve');
		expect(entry_for(titles, '12')).toBe('Twelve');
		expect(entry_for(null, 12)).toBeUndefined();
	});

	it('reads as absent when the store itself refuses', () => {
		vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
			throw new DOMException('denied', 'SecurityError');
		});
		expect(read_clip_titles()).toBeNull();
		expect(read_theme('dashboard')).toBe('light');
	});
});

describe('theme and flag readers never fail', () => {
	const texts = [null, '', 'dark', 'light', 'DARK', 'Light', 'purple', '{'];
	it.each(texts)('theme %j', (text) => {
		if (text !== null) localStorage.setItem(K.theme, text);
		const expected_others = text === 'dark' ? 'dark' : 'light';
		for (const page of ['dashboard', 'popup', 'notch'] as const) expect(read_theme(page)).toBe(expected_others);
		expect(read_theme('settings')).toBe(text === 'light' ? 'light' : 'dark');
	});

	it.each(texts)('flags and tours %j', (text) => {
		for (const key of [K.controlDisabled, K.universalPaste, K.dashboardTourCompleted, K.settingsTourCompleted])
			if (text !== null) localStorage.setItem(key, text);
		expect(read_control_disabled()).toBe(false);
		expect(read_universal_paste()).toBe(false);
		expect(read_tour_completed('dashboard')).toBe(!!text);
		expect(read_tour_completed('settings')).toBe(!!text);
	});

	it('only "true" is true', () => {
		localStorage.setItem(K.controlDisabled, 'true');
		localStorage.setItem(K.universalPaste, 'true');
		expect(read_control_disabled()).toBe(true);
		expect(read_universal_paste()).toBe(true);
	});
});

import { describe, expect, it } from 'vitest';
import {
	badge_symbol,
	category_class,
	category_colour,
	category_label,
	colour_scheme,
	display_title,
	empty_category_data,
	type CategoryData
} from './categories';
import { sheet_counts, sheet_entries, filter_label } from './sheet';
import type { PopupRow } from './rows';

const data = (over: Partial<CategoryData> = {}): CategoryData => ({ ...empty_category_data(), ...over });

describe('category rules', () => {
	const d = data({
		labels: { ...empty_category_data().labels, link: 'Web', 'custom-1': 'Work' },
		custom: [{ id: 'custom-2', label: 'Home', dot: '#123456' }],
		colours: { text: '#000', code: 'red;background:url(x)', 'custom-2': '#abcdef' },
		symbols: { text: '🖼️', code: '', link: '>>' }
	});

	it.each([
		['link', 'Web'],
		['custom-1', 'Work'],
		['custom-2', 'Home'],
		['image', 'Images'],
		['unknown', 'Text']
	])('label of %s is %s', (id, label) => expect(category_label(d, id)).toBe(label));

	it.each([
		['text', '#000'],
		['code', '#a452c5'], // a stored value that is not a colour never reaches CSS
		['custom-2', '#abcdef'],
		['nothing', '#6e8466']
	])('colour of %s is %s', (id, colour) => expect(category_colour(d, id)).toBe(colour));

	it.each([
		['text', 'IMG'],
		['code', '{}'],
		['link', '>>'],
		['custom-2', 'T']
	])('badge of %s is %s', (id, symbol) => expect(badge_symbol(d, id)).toBe(symbol));

	it('reduces the class id to a-z, 0-9 and "-"', () => {
		expect(category_class('custom-17')).toBe('cat-custom-17');
		expect(category_class('x" onclick="y')).toBe('cat-xonclicky');
	});

	it('gives light text on dark colours', () => {
		expect(colour_scheme('#1c1c1e').text).toBe('#ffffff');
		expect(colour_scheme('#badd3c').text).toBe('#000000');
		expect(colour_scheme('not a colour').dark).toBe(false);
	});

	it('titles: custom first, picture emoji removed, else the label', () => {
		const titles = { '1': ' 🖼️ Logo ', '2': '🖼', '3': '' };
		expect(display_title(d, titles, { id: 1, category: 'image' })).toBe('Logo');
		expect(display_title(d, titles, { id: 2, category: 'image' })).toBe('Images');
		expect(display_title(d, titles, { id: 3, category: 'link' })).toBe('Web');
	});
});

describe('category sheet', () => {
	const d = data({
		custom: [
			{ id: 'custom-2', label: 'B', dot: '#111111' },
			{ id: 'custom-1', label: 'A', dot: '#222222' }
		],
		order: ['custom-1', 'text', 'nope', 'text']
	});

	it('lists the stored order first, then the rest in base order', () => {
		expect(sheet_entries(d).map((e) => e.id)).toEqual([
			'custom-1',
			'text',
			'all',
			'saved',
			'image',
			'color',
			'code',
			'link',
			'email',
			'number',
			'pinned',
			'custom-2'
		]);
		expect(filter_label(sheet_entries(d), 'custom-1')).toBe('A');
		expect(filter_label(sheet_entries(d), 'gone')).toBe('All');
	});

	it('counts every loaded row', () => {
		const row = (id: number, category: string, pinned = false, saved = false): PopupRow => ({
			id,
			category,
			pinned,
			saved,
			text: 'x',
			time: '',
			expiresAt: 1 // expired rows still count
		});
		const counts = sheet_counts([row(1, 'text', true), row(2, 'text', false, true), row(3, 'custom-1')]);
		expect(Object.fromEntries(counts)).toEqual({ all: 3, saved: 1, pinned: 1, text: 2, 'custom-1': 1 });
	});
});

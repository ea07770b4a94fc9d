import { describe, expect, it } from 'vitest';
import { read_categories, reload_categories, STORAGE_KEYS as K, write_json } from './index';

describe('category data', () => {
	it('repairs every damaged key at start, keeping the custom spaces key', () => {
		for (const key of [
			K.categoryLabels,
			K.customCategories,
			K.categoryColors,
			K.hiddenCategories,
			K.categorySymbols,
			K.categoryOrder
		])
			localStorage.setItem(key, '{damaged');
		const c = read_categories();
		expect(c.custom).toEqual([]);
		expect(c.labels.link).toBe('Links');
		expect(c.colors.text).toBe('#ff6b7c');
		expect(c.symbols.image).toBe('IMG');
		expect(c.hidden).toEqual([]);
		expect(c.order).toEqual([]);
		expect(localStorage.getItem(K.customCategories)).toBe('{damaged');
		for (const key of [K.categoryLabels, K.hiddenCategories, K.categoryOrder])
			expect(localStorage.getItem(key)).toBeNull();
		expect(JSON.parse(localStorage.getItem(K.categoryColors)!).text).toBe('#ff6b7c');
	});

	it('re-reads over held values and stops at a damaged key, removing nothing', () => {
		write_json(K.customCategories, [{ id: 'custom-1', label: 'Work', dot: '#112233' }]);
		write_json(K.hiddenCategories, ['code']);
		const held = read_categories();
		write_json(K.categoryLabels, { 'custom-1': 'Job' });
		write_json(K.customCategories, [{ id: 'custom-1', label: 'Job', dot: '#112233' }]);
		localStorage.setItem(K.categoryColors, 'oops');
		write_json(K.hiddenCategories, []);

		const { categories, failed } = reload_categories(held);
		expect(failed).toBe('colors');
		expect(categories.labels['custom-1']).toBe('Job');
		expect(categories.custom[0].label).toBe('Job');
		expect(categories.colors).toEqual(held.colors);
		expect(categories.hidden).toEqual(['code']); // after the damaged key: not read
		expect(localStorage.getItem(K.categoryColors)).toBe('oops');

		localStorage.removeItem(K.categoryColors);
		localStorage.removeItem(K.customCategories);
		const again = reload_categories(categories);
		expect(again.failed).toBeNull();
		expect(again.categories.custom).toEqual([]);
		expect(again.categories.colors).toEqual(held.colors); // absent: held value stays
		expect(again.categories.hidden).toEqual([]);
	});
});

import { describe, expect, it } from 'vitest';
import { STICKER_OPTIONS, clip_title, pruned_map, with_sticker, with_title } from './stickers';

describe('stickers and titles', () => {
	it('offers 51 stickers, "No Clip" first', () => {
		expect(STICKER_OPTIONS).toHaveLength(51);
		expect(STICKER_OPTIONS[0]).toEqual({ id: 'none', label: 'No Clip' });
		expect(STICKER_OPTIONS.find((o) => o.id === 'classic-gold')?.label).toBe('Gold Clip');
		expect(STICKER_OPTIONS.find((o) => o.id === 'decor-paw')?.label).toBe('Paw');
		expect(new Set(STICKER_OPTIONS.map((o) => o.id)).size).toBe(51);
	});

	it.each([
		[undefined, 'Images', 'Images'],
		['  Invoice 🖼️ ', 'Text', 'Invoice'],
		['🖼', 'Links', 'Links'],
		['<b>x</b>', 'Text', '<b>x</b>']
	])('title %j over %s is %j', (custom, label, title) => {
		expect(clip_title(custom, label)).toBe(title);
	});

	it('never stores blank titles or "none"', () => {
		expect(with_title({ '1': 'a' }, 1, '   ')).toEqual({});
		expect(with_title({}, 2, ' Bill ')).toEqual({ '2': 'Bill' });
		expect(with_sticker({ '1': 'pin-red' }, 1, 'none')).toEqual({});
		expect(with_sticker({}, 3, 'tape-grid')).toEqual({ '3': 'tape-grid' });
	});

	it('prunes entries of clips that are gone', () => {
		expect(pruned_map({ '1': 'a', '02': 'b', x: 'c' }, new Set([1, 2]))).toEqual({ '1': 'a', '02': 'b' });
		expect(pruned_map({ '1': 'a' }, new Set([1]))).toBeNull();
	});
});

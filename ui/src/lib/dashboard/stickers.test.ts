import { describe, expect, it } from 'vitest';
import { STICKER_OPTIONS, clip_title } from './stickers';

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
});

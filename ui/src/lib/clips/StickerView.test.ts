import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import StickerView from './StickerView.svelte';
import { STICKER_IDS, sticker_label, sticker_parts } from './stickers';

describe('StickerView', () => {
	it.each(['none', 'glitter-gold', 'constructor-x', '', 'pin'])('draws nothing for %j', (sticker) => {
		const { container } = render(StickerView, { sticker });
		expect(container.querySelector('.sticker-container')).toBeNull();
	});

	it('draws every catalogue sticker with its family class and id', () => {
		for (const id of STICKER_IDS.slice(1)) {
			const { container, unmount } = render(StickerView, { sticker: id, size: 'small' });
			const box = container.querySelector('.sticker-container')!;
			expect(box.getAttribute('data-sticker')).toBe(id);
			expect(box.classList.contains(`type-${id.split('-')[0]}`)).toBe(true);
			expect(box.classList.contains('small')).toBe(true);
			expect(box.querySelector('svg')).not.toBeNull();
			unmount();
		}
		expect(STICKER_IDS).toHaveLength(51);
	});

	it("gives an unknown variant its family's fallback colour", () => {
		expect(sticker_parts('classic-plaid')?.color).toBe('#333');
		expect(sticker_parts('pin-orange')?.color).toBe('#ff3b30');
		expect(sticker_parts('magnet-x')?.color).toBe('#007aff');
		expect(sticker_parts('classic-gold')?.color).toBe('#d4af37');
		const { container } = render(StickerView, { sticker: 'classic-plaid' });
		expect(container.querySelector('rect')?.getAttribute('fill')).toBe('#333');
	});

	it('labels stickers for the picker', () => {
		expect(sticker_label('classic-gold')).toBe('Gold Clip');
		expect(sticker_label('tape-polka')).toBe('Polka Tape');
		expect(sticker_label('hook-wood')).toBe('Wooden Peg');
		expect(sticker_label('decor-avocado')).toBe('Avocado');
		expect(sticker_label('none')).toBe('');
	});
});

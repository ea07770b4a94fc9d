import { describe, expect, it } from 'vitest';
import { CARD_BOXES, card_colors, rest_tilt } from './card-look';
import { lean_class, paint_class } from './card-sheet';

/** What the card sheet gives an element of `classes`. */
function given(classes: string, property: string): string {
	const el = document.createElement('div');
	el.className = classes;
	document.body.append(el);
	const value = getComputedStyle(el).getPropertyValue(property).trim();
	el.remove();
	return value;
}

describe('the card sheet', () => {
	it('gives each size its box and each lean its turn', () => {
		for (const [size, box] of Object.entries(CARD_BOXES)) {
			expect(given(size, '--card-w')).toBe(`${box.width}px`);
			expect(given(size, '--card-h')).toBe(`${box.height}px`);
		}
		// The lean goes with the clip: ids five apart lean alike, negative ids too.
		for (const id of [-7, -1, 0, 3, 12, 1_000_003]) {
			expect(lean_class(id)).toBe(lean_class(id + 5));
			expect(given(lean_class(id), '--tilt')).toBe(rest_tilt(id));
		}
	});

	it('makes one paint rule per set of colours and reuses it', () => {
		const red = paint_class(card_colors('#ff6b7c', false), '#ff6b7c');
		expect(paint_class(card_colors('#ff6b7c', false), '#ff6b7c')).toBe(red);
		const dark = paint_class(card_colors('#ff6b7c', true), '#ff6b7c');
		const blue = paint_class(card_colors('#3a7bd5', false), '#3a7bd5');
		expect(new Set([red, dark, blue]).size).toBe(3);
		expect(given(blue, '--card-head')).toBe('#3a7bd5');
		expect(given(blue, '--card-text')).toBe(card_colors('#3a7bd5', false).text);
		expect(given(blue, '--dot')).toBe('#3a7bd5');
		expect(given(dark, '--card-text')).toBe(card_colors('#ff6b7c', true).text);
	});

	it('never reads a value as more CSS', () => {
		const hostile = 'red; } body { display: none } .x {';
		const name = paint_class({ ...card_colors('#ff6b7c', false), header: hostile }, hostile);
		expect(getComputedStyle(document.body).display).not.toBe('none');
		expect(given(name, '--card-text')).toBe(card_colors('#ff6b7c', false).text);
	});
});

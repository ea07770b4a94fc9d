import { describe, expect, it } from 'vitest';
import { clamp, place_card, spotlight_for } from './tour-layout';

const W = 800;
const H = 600;
const CARD = { width: 320, height: 160 };

describe('spotlight', () => {
	it.each([
		[
			'an element in the open',
			{ top: 100, left: 200, width: 120, height: 40 },
			{ top: 92, left: 192, width: 136, height: 56, radius: 14 }
		],
		[
			'an element at the very top-left corner',
			{ top: 0, left: 0, width: 50, height: 30 },
			{ top: 8, left: 8, width: 66, height: 46, radius: 14 }
		],
		[
			'a tiny element',
			{ top: 300, left: 300, width: 2, height: 2 },
			{ top: 292, left: 292, width: 24, height: 24, radius: 12 }
		],
		// the hole may not leave the window: the upper bound wins over the 24 px floor
		[
			'an element past the bottom-right edge',
			{ top: 590, left: 790, width: 100, height: 100 },
			{ top: 576, left: 776, width: 16, height: 16, radius: 8 }
		],
		[
			'a full-window element',
			{ top: 0, left: 0, width: 800, height: 600 },
			{ top: 8, left: 8, width: 784, height: 584, radius: 14 }
		]
	])('%s', (_, box, expected) => {
		expect(spotlight_for(box, W, H)).toEqual({ ...expected, active: true });
	});

	it('lets the upper bound win when the bounds cross', () => {
		expect(clamp(5, 10, 2)).toBe(2);
		// a window narrower than the smallest hole
		expect(spotlight_for({ top: 0, left: 0, width: 10, height: 10 }, 20, 20)).toMatchObject({
			left: -4,
			top: -4,
			width: 16,
			height: 16
		});
	});
});

describe('card placement', () => {
	it.each([
		[
			'below when it fits',
			{ top: 100, left: 300, width: 200, height: 40 },
			'below',
			{ top: 154, left: 240, side: 'top', offset: 160 }
		],
		[
			'above when asked and it fits',
			{ top: 400, left: 300, width: 200, height: 40 },
			'above',
			{ top: 226, left: 240, side: 'bottom', offset: 160 }
		],
		[
			'above when asked but there is more room below',
			{ top: 100, left: 300, width: 200, height: 40 },
			'above',
			{ top: 154, left: 240, side: 'top', offset: 160 }
		],
		[
			'above when below lacks room and above has more',
			{ top: 500, left: 300, width: 200, height: 40 },
			'below',
			{ top: 326, left: 240, side: 'bottom', offset: 160 }
		],
		// fits neither way: clamped 12 px from the edges, may cover the element
		[
			'clamped when it fits nowhere',
			{ top: 20, left: 0, width: 40, height: 560 },
			'below',
			{ top: 428, left: 12, side: 'top', offset: 22 }
		],
		[
			'with the caret 22 px from the right corner',
			{ top: 100, left: 780, width: 20, height: 20 },
			'below',
			{ top: 134, left: 468, side: 'top', offset: 298 }
		]
	] as const)('%s', (_, box, placement, e) => {
		expect(place_card(box, placement, true, CARD, W, H)).toEqual({
			top: e.top,
			left: e.left,
			caret: { side: e.side, offset: e.offset }
		});
	});

	it('centres the card for "center" and without a lit element', () => {
		const box = { top: 100, left: 100, width: 50, height: 50 };
		for (const [placement, active] of [
			['center', true],
			['below', false]
		] as const) {
			expect(place_card(box, placement, active, CARD, W, H)).toEqual({
				top: null,
				left: null,
				caret: { side: 'none', offset: 0 }
			});
		}
	});
});

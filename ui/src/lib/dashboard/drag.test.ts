import { describe, expect, it } from 'vitest';
import { chip_skew, edge_scroll_delta, find_drop_target, move_clip_in_order, past_threshold } from './drag';

const rect = (left: number, top: number) => ({ left, top, width: 100, height: 100 });
const cards = [
	{ id: 1, rect: rect(0, 0) },
	{ id: 2, rect: rect(120, 0) },
	{ id: 0, rect: rect(240, 0) },
	{ id: NaN, rect: rect(360, 0) }
];

describe('card drag', () => {
	it.each([
		[{ x: 6, y: 0 }, false],
		[{ x: 4, y: 4.4 }, false],
		[{ x: 5, y: 4 }, true],
		[{ x: 0, y: -7 }, true]
	])('a move to %o is a drag: %s', (p, drag) => {
		expect(past_threshold({ x: 0, y: 0 }, p)).toBe(drag);
	});

	it.each([
		[{ x: 130, y: 10 }, 9, { id: 2, after: false }],
		[{ x: 219, y: 90 }, 9, { id: 2, after: true }],
		[{ x: 170, y: 50 }, 9, { id: 2, after: false }], // on the diagonal: before
		[{ x: 120, y: 100 }, 9, { id: 2, after: false }], // edges count
		[{ x: 50, y: 50 }, 1, null], // its own placeholder
		[{ x: 110, y: 50 }, 9, null], // the gap
		[{ x: 250, y: 50 }, 9, null], // id 0
		[{ x: 370, y: 50 }, 9, null]
	])('a pointer at %o dragging %d targets %o', (p, dragged, target) => {
		expect(find_drop_target(cards, p, dragged)).toEqual(target);
	});

	it.each([
		[300, 0],
		[149, -2], // just inside the top zone
		[100, -12],
		[75, -18], // beyond the edge: faster
		[551, 2],
		[600, 12]
	])('edge scroll at y=%d is %d px', (y, delta) => {
		expect(edge_scroll_delta(100, 600, y)).toBe(delta);
	});

	it.each([
		[[1, 2, 3, 4], 1, 3, false, [2, 1, 3, 4]],
		[[1, 2, 3, 4], 1, 3, true, [2, 3, 1, 4]],
		[[1, 2, 3, 4], 1, 2, false, null], // before the card that follows it: unchanged
		[[1, 2, 3, 4], 4, 1, false, [4, 1, 2, 3]],
		[[1, 2, 3, 4], 9, 1, false, null]
	])('%o: %d onto %d after=%s', (positions, dragged, target, after, order) => {
		expect(move_clip_in_order(positions, dragged, target, after)).toEqual(order);
	});

	it('skews the floating chip with its speed', () => {
		expect(chip_skew(0, 100, 10)).toBeCloseTo(12 * 0.28);
		expect(chip_skew(10, 0, 0)).toBeCloseTo(7.2);
	});
});

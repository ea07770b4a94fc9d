import { describe, expect, it } from 'vitest';
import {
	chip_skew,
	edge_scroll_delta,
	find_card_target,
	find_row_target,
	move_in_order,
	past_threshold
} from './drag-geometry';

describe('drag geometry', () => {
	it.each([
		[{ x: 6, y: 0 }, false],
		[{ x: 4, y: 4.4 }, false],
		[{ x: 4, y: 4.5 }, true],
		[{ x: 5, y: 4 }, true],
		[{ x: 0, y: -7 }, true]
	])('a move to %o is a drag: %s', (p, drag) => {
		expect(past_threshold({ x: 0, y: 0 }, p)).toBe(drag);
	});

	const rect = (left: number, top: number) => ({ left, top, width: 100, height: 100 });
	const cards = [
		{ id: 1, rect: rect(0, 0) },
		{ id: 2, rect: rect(120, 0) },
		{ id: 0, rect: rect(240, 0) },
		{ id: NaN, rect: rect(360, 0) }
	];
	it.each([
		[{ x: 130, y: 10 }, 9, { id: 2, after: false }],
		[{ x: 219, y: 90 }, 9, { id: 2, after: true }],
		[{ x: 170, y: 50 }, 9, { id: 2, after: false }], // on the diagonal: before
		[{ x: 120, y: 100 }, 9, { id: 2, after: false }], // edges count
		[{ x: 50, y: 50 }, 1, null], // its own placeholder
		[{ x: 110, y: 50 }, 9, null], // the gap
		[{ x: 250, y: 50 }, 9, null], // id 0
		[{ x: 370, y: 50 }, 9, null]
	])('a card pointer at %o dragging %d targets %o', (p, dragged, target) => {
		expect(find_card_target(cards, p, dragged)).toEqual(target);
	});

	const rows = [
		{ id: 1, top: 0, bottom: 64 },
		{ id: 2, top: 72, bottom: 136 },
		{ id: 3, top: 144, bottom: 208 }
	];
	it.each([
		[10, 2, { id: 1, after: false }],
		[120, 1, { id: 2, after: true }],
		[100, 2, null], // over the dragged row itself
		[140, 1, null], // in the gap
		[500, 1, null]
	])('a row pointer at y %i while dragging %i targets %j', (y, dragged, target) => {
		expect(find_row_target(rows, y, dragged)).toEqual(target);
	});

	const board = { px: 50, capped: false };
	const list = { px: 40, capped: true };
	it.each([
		[board, 100, 600, 300, 0],
		[board, 100, 600, 149, -2], // just inside the top zone
		[board, 100, 600, 100, -12],
		[board, 100, 600, 75, -18], // beyond the edge: faster
		[board, 100, 600, 551, 2],
		[board, 100, 600, 600, 12],
		[list, 0, 400, 100, 0], // middle of a 0..400 list
		[list, 0, 400, 0, -12], // at the top edge
		[list, 0, 400, -30, -12], // beyond the edge: no faster
		[list, 0, 400, 30, -3], // 10 px inside the top band
		[list, 0, 400, 39, -2], // 1 px inside: at least 12 x 0.1
		[list, 0, 400, 399, 12],
		[list, 0, 400, 430, 12],
		[list, 0, 400, 370, 3]
	])('edge scroll in %o over %d..%d at y=%d is %d px', (band, top, bottom, y, delta) => {
		expect(edge_scroll_delta(band, top, bottom, y)).toBe(delta);
	});

	it.each([
		[[1, 2, 3, 4], 1, 3, false, [2, 1, 3, 4]],
		[[1, 2, 3, 4], 1, 3, true, [2, 3, 1, 4]],
		[[1, 2, 3, 4], 4, 2, false, [1, 4, 2, 3]],
		[[1, 2, 3, 4], 1, 2, false, null], // before the item that follows it: unchanged
		[[1, 2, 3, 4], 4, 1, false, [4, 1, 2, 3]],
		[[1, 2, 3], 2, 2, true, null], // onto itself
		[[1, 2, 3, 4], 9, 1, false, null]
	])('%o: %d onto %d after=%s', (order, dragged, target, after, next) => {
		expect(move_in_order(order, dragged, target, after)).toEqual(next);
	});

	it('skews the floating chip with its speed', () => {
		expect(chip_skew(0, 100, 10)).toBeCloseTo(12 * 0.28);
		expect(chip_skew(10, 0, 0)).toBeCloseTo(7.2);
	});
});

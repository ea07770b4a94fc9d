import { describe, expect, it } from 'vitest';
import { effective_order, order_positions, sort_clips } from './index';

const clip = (id: number, pinned = false) => ({ id, pinned });

describe('clip order', () => {
	it('puts clips never ordered by hand first, newest first, then the stored order', () => {
		// list order from get_clips: pinned first, then newest first
		const list = [clip(9, true), clip(8), clip(7), clip(6), clip(5), clip(4)];
		const stored = [4, 99, 6, 9]; // 99 was deleted
		expect(
			effective_order(
				list.map((c) => c.id),
				stored
			)
		).toEqual([8, 7, 5, 4, 6, 9]);
		const sorted = sort_clips(
			list,
			order_positions(
				list.map((c) => c.id),
				stored
			)
		);
		expect(sorted.map((c) => c.id)).toEqual([9, 8, 7, 5, 4, 6]);
	});

	it('keeps pinned clips first whatever the order, and leaves its input alone', () => {
		const list = [clip(3), clip(2, true), clip(1)];
		const positions = order_positions([3, 2, 1], [1, 2, 3]);
		expect(sort_clips(list, positions).map((c) => c.id)).toEqual([2, 1, 3]);
		expect(list.map((c) => c.id)).toEqual([3, 2, 1]);
	});

	it('sorts a filtered list by the positions of the whole list; unknown ids go last, higher id first', () => {
		const positions = order_positions([5, 4, 3, 2, 1], [3, 5]);
		expect(sort_clips([clip(5), clip(3), clip(1)], positions).map((c) => c.id)).toEqual([1, 3, 5]);
		expect(sort_clips([clip(70), clip(80)], new Map()).map((c) => c.id)).toEqual([80, 70]);
	});

	it('ignores stored duplicates', () => {
		expect(effective_order([1, 2, 3], [2, 2, 1])).toEqual([3, 2, 1]);
	});
});

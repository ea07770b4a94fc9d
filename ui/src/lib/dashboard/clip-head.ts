// The first rows of the clip list, shown before the whole list arrives when
// they already decide the first page of the board.

import { order_positions, sort_clips } from '$lib/state';
import type { BoardClip } from './board-clip';
import { PAGE_SIZE } from './filter';

/** Rows asked for ahead of the whole list: two pages of cards. */
export const HEAD_ROWS = PAGE_SIZE * 2;

/**
 * Whether the first `count` cards of the board built from `head` (the first
 * rows of the list, in its order: pinned first, then newest first) are the
 * first `count` cards of the whole list's board. A head shorter than
 * `asked` is the whole list. Otherwise every missing row is unpinned once
 * the head holds an unpinned one, and a missing row comes after every
 * pinned card and after every card that is not in the stored `order` (new
 * clips keep the list's order, stored ones follow them); so the head decides
 * when its first `count` cards are all of those.
 */
export function head_decides_page(
	head: readonly BoardClip[],
	order: readonly number[],
	asked: number,
	count = PAGE_SIZE
): boolean {
	if (head.length < asked) return true;
	if (!head.some((clip) => !clip.pinned)) return false;
	const first = sort_clips(
		head,
		order_positions(
			head.map((clip) => clip.id),
			order
		)
	).slice(0, count);
	if (first.length < count) return false;
	const stored = new Set(order);
	return first.every((clip) => clip.pinned || !stored.has(clip.id));
}

// Which drawn rows are built: those in and near the list's view. Every row
// has one height, so the view's offset alone says which rows it covers.

/** Height of a row (its wrapper), in px. */
export const ROW_HEIGHT = 72;
/** Space between rows, in px (the list's gap). */
export const ROW_GAP = 8;
/** The list's padding above the first row, in px. */
export const LIST_PAD_TOP = 4;
/** The list's padding beside the rows, in px. */
export const LIST_PAD_SIDE = 12;
/** Rows built beyond each edge of the view: few, since a search keystroke
 * builds them all again and each costs about a millisecond. */
export const OVERSCAN = 3;

const PITCH = ROW_HEIGHT + ROW_GAP;

/** Where the wrapper of drawn row `index` sits in the list's flow, in px from the list's top. */
export function row_top(index: number): number {
	return LIST_PAD_TOP + index * PITCH;
}

export interface RowRange {
	first: number;
	end: number;
}

/** Rows [first, end) of `count` meet the view from `top` over `height` px, widened by the overscan. */
export function built_range(top: number, height: number, count: number): RowRange {
	const from = Math.max(0, top - LIST_PAD_TOP);
	const first = Math.max(0, Math.floor(from / PITCH) - OVERSCAN);
	const end = Math.min(count, Math.ceil((from + Math.max(0, height)) / PITCH) + OVERSCAN);
	return { first: Math.min(first, end), end };
}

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
/** Rows built beyond each edge of the view, so a scroll that runs ahead of
 * the page (two wheel steps) still meets built rows. Few: in a fast scroll
 * every built row is handed a new one each frame, and each hand-over leaves
 * the engine some memory it keeps. */
export const OVERSCAN = 2;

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

/** How many rows the list keeps built for a view of `height` px: the most a
 * window of `built_range` can hold, with one to spare. */
export function pool_size(height: number): number {
	return Math.ceil(Math.max(0, height) / PITCH) + 2 * OVERSCAN + 2;
}

/** Height of the block that holds `count` rows, in px. */
export function rows_height(count: number): number {
	return Math.max(0, count * PITCH - ROW_GAP);
}

export interface BuiltRow<T> {
	row: T;
	index: number;
	key: string;
}

/**
 * The rows to build, each with the key of the element that shows it. A long
 * list builds `pool` rows from the view's first and hands the elements out in
 * order: the n-th row built is shown by the n-th element. Scrolling then
 * changes what each element shows, but never makes, drops or moves one, and
 * the elements stay in the rows' order. (Made and dropped rows left memory
 * the engine did not give back, and a moved element has all of its boxes
 * made again.) A row in use (`kept`) keeps an element of its own wherever
 * the list is scrolled, so a drag keeps its pointer and a rename its field.
 * A list that fits the pool keys its rows by id, so rows come and go, and
 * slide, with their own elements.
 */
export function built_rows<T extends { id: number }>(
	drawn: readonly T[],
	range: RowRange,
	pool: number,
	kept: readonly number[]
): BuiltRow<T>[] {
	if (drawn.length <= pool) return drawn.map((row, index) => ({ row, index, key: `r${row.id}` }));
	const first = Math.min(range.first, drawn.length - pool);
	const end = first + pool;
	const own = new Set(kept);
	const out: BuiltRow<T>[] = [];
	for (const id of own) {
		const index = drawn.findIndex((r) => r.id === id);
		if (index >= 0 && (index < first || index >= end)) out.push({ row: drawn[index], index, key: `r${id}` });
	}
	let element = 0;
	for (let i = first; i < end; i++) {
		const row = drawn[i];
		out.push({ row, index: i, key: own.has(row.id) ? `r${row.id}` : `s${element++}` });
	}
	return out.sort((x, y) => x.index - y.index);
}

/** The scroll offset that brings drawn row `index` wholly into a view of
 * `height` px scrolled to `top`, nearest edge first; null when it is in view. */
export function offset_to_show(index: number, top: number, height: number): number | null {
	const rowTop = row_top(index);
	const rowBottom = rowTop + ROW_HEIGHT;
	if (rowTop < top) return rowTop;
	if (rowBottom > top + height) return rowBottom - height;
	return null;
}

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
 * list builds `pool` rows from the view's first and hands each element to
 * the row at its place (index modulo the pool): every key stays in use, so
 * scrolling changes what an element shows and never makes or drops one
 * (the engine did not give back the memory of the rows it dropped). A row in
 * use (`kept`) keeps its element wherever the list is scrolled, so a drag
 * keeps its pointer and a rename its field; a list that fits the pool keys
 * its rows by id, so rows come and go with their own elements.
 */
export function built_rows<T extends { id: number }>(
	drawn: readonly T[],
	range: RowRange,
	pool: number,
	kept: readonly number[]
): BuiltRow<T>[] {
	if (drawn.length <= pool) return drawn.map((row, index) => ({ row, index, key: `r${row.id}` }));
	const taken = new Set<string>();
	const keyed = (row: T, index: number): BuiltRow<T> => {
		let key = `s${index % pool}`;
		if (taken.has(key)) key = `r${row.id}`;
		taken.add(key);
		return { row, index, key };
	};
	const first = Math.min(range.first, drawn.length - pool);
	const end = first + pool;
	const out: BuiltRow<T>[] = [];
	for (const id of new Set(kept)) {
		const index = drawn.findIndex((r) => r.id === id);
		if (index >= 0 && (index < first || index >= end)) out.push(keyed(drawn[index], index));
	}
	for (let i = first; i < end; i++) out.push(keyed(drawn[i], i));
	return out;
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

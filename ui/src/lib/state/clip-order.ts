// Clip order of the dashboard and popup: pinned clips first; within each group
// the clips never ordered by hand (in list order, so newest first), then the
// hand-ordered ones in their stored order.

/**
 * The effective order: the listed ids not in `stored`, in list order, then the
 * stored ids still listed, in stored order.
 */
export function effective_order(list_ids: readonly number[], stored: readonly number[]): number[] {
	const listed = new Set(list_ids);
	const kept = new Set<number>();
	for (const id of stored) if (listed.has(id)) kept.add(id);
	const out: number[] = [];
	for (const id of list_ids) if (!kept.has(id)) out.push(id);
	for (const id of kept) out.push(id);
	return out;
}

/** Each listed id's place in the effective order. */
export function order_positions(list_ids: readonly number[], stored: readonly number[]): Map<number, number> {
	const positions = new Map<number, number>();
	effective_order(list_ids, stored).forEach((id, i) => positions.set(id, i));
	return positions;
}

export interface OrderedClip {
	id: number;
	pinned: boolean;
}

/**
 * `clips` sorted pinned first, then by `positions` (ids without one last),
 * equal places by id, higher first. The input is left as it was.
 */
export function sort_clips<T extends OrderedClip>(clips: readonly T[], positions: ReadonlyMap<number, number>): T[] {
	const place = (id: number) => positions.get(id) ?? Number.MAX_SAFE_INTEGER;
	return [...clips].sort((a, b) => Number(b.pinned) - Number(a.pinned) || place(a.id) - place(b.id) || b.id - a.id);
}

/** True when no pinned clip comes after an unpinned one. */
export function pinned_first(clips: readonly OrderedClip[]): boolean {
	let unpinned = false;
	for (const clip of clips) {
		if (!clip.pinned) unpinned = true;
		else if (unpinned) return false;
	}
	return true;
}

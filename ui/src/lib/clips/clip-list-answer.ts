// A `get_clips` answer asked with `since`: the store's revision and either
// nothing (clips null: the store is unchanged since that revision), the whole
// list (clips), or what changed since the list answered at `since` (changed:
// the rows new or different since, order: the ids of the whole list).

export interface ClipChanges {
	changed: unknown[];
	order: unknown[];
}

export interface ClipsAnswer {
	tuples: unknown;
	revision: string | null;
	changes: ClipChanges | null;
}

export function read_clips_answer(answer: unknown): ClipsAnswer {
	if (Array.isArray(answer) || typeof answer !== 'object' || answer === null)
		return { tuples: answer, revision: null, changes: null };
	const { clips, revision, changed, order } = answer as Record<string, unknown>;
	return {
		tuples: clips,
		revision: typeof revision === 'string' && revision !== '' ? revision : null,
		changes: Array.isArray(changed) && Array.isArray(order) ? { changed, order } : null
	};
}

/**
 * The whole list in `order`: each entry the one of `changed` with its id, else
 * the one of `held` (the same object, so what did not change is not drawn
 * again). Null when an id is in neither: the list must then be read whole.
 */
export function merge_changes<T>(
	held: readonly T[],
	changed: readonly T[],
	order: readonly unknown[],
	id_of: (item: T) => unknown
): T[] | null {
	const by_id = new Map<unknown, T>();
	for (const item of held) by_id.set(id_of(item), item);
	for (const item of changed) by_id.set(id_of(item), item);
	const out: T[] = new Array(order.length);
	for (let i = 0; i < order.length; i++) {
		const item = by_id.get(order[i]);
		if (item === undefined) return null;
		out[i] = item;
	}
	return out;
}

// A `get_clips` answer asked with `since`: the store's revision and either
// nothing (clips null: the store is unchanged since that revision), the whole
// list (clips), or what changed since the list answered at `since` (changed:
// the rows new or different since, order: the ids of the whole list). Every
// revision read is noted by this page's content cache, which starts anew with
// a new store.

import { note_store_revision } from './content-cache';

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
	const { clips, revision: given, changed, order } = answer as Record<string, unknown>;
	const revision = typeof given === 'string' && given !== '' ? given : null;
	note_store_revision(revision);
	return {
		tuples: clips,
		revision,
		changes: Array.isArray(changed) && Array.isArray(order) ? { changed, order } : null
	};
}

/**
 * The whole list in `order`: each entry the one of `changed` with its id, else
 * the one of `held` (the same object, so what did not change is not drawn
 * again). Null when an id is in neither: the list must then be read whole.
 * A copy most often puts one entry in front of the held ones, in their order,
 * so those are looked for where the last one taken was before any index of
 * them all is made.
 */
export function merge_changes<T>(
	held: readonly T[],
	changed: readonly T[],
	order: readonly unknown[],
	id_of: (item: T) => unknown
): T[] | null {
	const sent = new Map<unknown, T>();
	for (const item of changed) sent.set(id_of(item), item);
	let index: Map<unknown, number> | undefined;
	const out: T[] = new Array(order.length);
	let next = 0;
	for (let i = 0; i < order.length; i++) {
		const id = order[i];
		const item = sent.get(id);
		if (item !== undefined) {
			out[i] = item;
			continue;
		}
		// The held entry after the last one taken, or the one after it (one went).
		let at = next < held.length && id_of(held[next]) === id ? next : next + 1;
		if (at >= held.length || id_of(held[at]) !== id) {
			if (!index) {
				index = new Map();
				for (let j = 0; j < held.length; j++) index.set(id_of(held[j]), j);
			}
			const found = index.get(id);
			if (found === undefined) return null;
			at = found;
		}
		out[i] = held[at];
		next = at + 1;
	}
	return out;
}

// Which clips the board shows: the space filter, the search and paging.

import { is_image_marker } from '$lib/clips';
import type { BoardClip } from './board-clip';

export const PAGE_SIZE = 48;

/** Whether a clip belongs to the space filter `space`. */
export function space_test(clip: BoardClip, space: string): boolean {
	if (space === 'all') return true;
	if (space === 'saved') return clip.saved;
	if (space === 'pinned') return clip.pinned;
	return clip.category === space;
}

export function is_image_clip(clip: BoardClip): boolean {
	return clip.category === 'image' || is_image_marker(clip.text);
}

/**
 * The search rule on an already lower-cased query: the title first, then
 * "image" for image clips (never their data), else the clip's own text.
 */
export function clip_matches_search(
	clip: BoardClip,
	query: string,
	title_lower: string,
	text_lower: () => string
): boolean {
	if (query === '') return true;
	if (title_lower.includes(query)) return true;
	if (is_image_clip(clip)) return 'image'.includes(query);
	return text_lower().includes(query);
}

/**
 * Lower-cased clip texts kept between keystrokes: an entry is reused while
 * its clip's text is unchanged, so typing never lower-cases a text twice.
 */
export function create_lower_cache(searchable: (clip: BoardClip) => string) {
	const entries = new Map<number, { text: string; lower: string }>();
	return {
		get(clip: BoardClip): string {
			const hit = entries.get(clip.id);
			if (hit && hit.text === clip.text) return hit.lower;
			const lower = searchable(clip).toLowerCase();
			entries.set(clip.id, { text: clip.text, lower });
			return lower;
		},
		/** Forgets every clip not in `ids`. */
		prune(ids: ReadonlySet<number>): void {
			for (const id of entries.keys()) if (!ids.has(id)) entries.delete(id);
		},
		get size(): number {
			return entries.size;
		}
	};
}

export interface SearchContext {
	/** The clip's title, as the card shows it. */
	title: (clip: BoardClip) => string;
	/** The clip's searchable text, lower-cased. */
	lower: (clip: BoardClip) => string;
}

/** The clips of `list`, in its order, that match the lower-cased `query`. */
function matching_clips(list: readonly BoardClip[], query: string, ctx: SearchContext): BoardClip[] {
	return list.filter((clip) => clip_matches_search(clip, query, ctx.title(clip).toLowerCase(), () => ctx.lower(clip)));
}

/** The clips of `space` that match `query` (lower-cased here, kept as typed otherwise). */
export function filter_clips(
	clips: readonly BoardClip[],
	space: string,
	query: string,
	ctx: SearchContext
): BoardClip[] {
	const q = query.toLowerCase();
	const found = q === '' ? clips : matching_clips(clips, q, ctx);
	return found.filter((clip) => space_test(clip, space));
}

/** Queries whose answers a search memo keeps. */
export const KEPT_QUERIES = 32;

/**
 * The matches of each query over one clip list, kept while the list and the
 * titles stay the same. A query seen before is answered at once; a query
 * that contains a kept one (typing on) tests only that one's matches, since
 * a clip lacking the shorter text lacks the longer one too.
 */
export function create_search_memo(ctx: SearchContext) {
	let list: readonly BoardClip[] = [];
	let inputs: readonly unknown[] = [];
	const answers = new Map<string, readonly BoardClip[]>();

	return {
		/**
		 * The clips of `clips`, in its order, that match `query` (lower-cased
		 * here). `depends_on` holds what else the titles are made of; a change
		 * of it or of the list forgets every answer.
		 */
		matching(clips: readonly BoardClip[], query: string, depends_on: readonly unknown[]): readonly BoardClip[] {
			if (clips !== list || depends_on.length !== inputs.length || depends_on.some((v, i) => v !== inputs[i])) {
				answers.clear();
				list = clips;
				inputs = depends_on;
			}
			const q = query.toLowerCase();
			if (q === '') return clips;
			const known = answers.get(q);
			if (known) return known;
			let base = clips;
			let longest = 0;
			for (const [kept, found] of answers) {
				if (kept.length > longest && q.includes(kept)) {
					base = found;
					longest = kept.length;
				}
			}
			const found = matching_clips(base, q, ctx);
			if (answers.size >= KEPT_QUERIES) answers.delete(answers.keys().next().value!);
			answers.set(q, found);
			return found;
		}
	};
}

export function show_more_label(left: number): string {
	return `Show more (${left} left)`;
}

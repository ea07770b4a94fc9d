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

/** The clips of `space` that match `query` (lower-cased here, kept as typed otherwise). */
export function filter_clips(
	clips: readonly BoardClip[],
	space: string,
	query: string,
	ctx: SearchContext
): BoardClip[] {
	const q = query.toLowerCase();
	return clips.filter(
		(clip) =>
			space_test(clip, space) &&
			clip_matches_search(clip, q, q === '' ? '' : ctx.title(clip).toLowerCase(), () =>
				ctx.lower(clip)
			)
	);
}

export function show_more_label(left: number): string {
	return `Show more (${left} left)`;
}

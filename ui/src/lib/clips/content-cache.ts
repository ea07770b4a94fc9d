// This page's cache of full clip contents, filled on demand by id: one
// `get_clip_content` per clip at a time, shared by every caller.

import { invoke } from '$lib/platform';
import { is_full_content } from './markers';

const clip_content_cache = new Map<number, string>();
const pending_content_loads = new Map<number, Promise<string>>();

/** The cached full content of a clip, if any. */
export const cached_clip_content = (id: number): string | undefined => clip_content_cache.get(id);

/**
 * The full content of a clip: `text` itself when it is one (and it is
 * cached), else the cache, else the load already running for the id, else a
 * new `get_clip_content`. Empty and marker answers are answered but never
 * cached; a rejection reaches the caller and leaves nothing behind.
 */
export function load_clip_content(id: number, text = ''): Promise<string> {
	if (is_full_content(text)) {
		clip_content_cache.set(id, text);
		return Promise.resolve(text);
	}
	const cached = clip_content_cache.get(id);
	if (cached !== undefined) return Promise.resolve(cached);
	const pending = pending_content_loads.get(id);
	if (pending) return pending;
	const load = invoke<string>('get_clip_content', { id })
		.then((content) => {
			const answer = typeof content === 'string' ? content : '';
			if (is_full_content(answer) && pending_content_loads.get(id) === load) clip_content_cache.set(id, answer);
			return answer;
		})
		.finally(() => {
			if (pending_content_loads.get(id) === load) pending_content_loads.delete(id);
		});
	pending_content_loads.set(id, load);
	return load;
}

/**
 * Writes a clip to the clipboard from what a view holds: its full text, else
 * the cached content, else by id on the native side. Rejections reach the caller.
 */
export async function copy_clip_from_view(id: number, text = ''): Promise<void> {
	const content = is_full_content(text) ? text : clip_content_cache.get(id);
	if (content !== undefined) await invoke('copy_clip', { content });
	else await invoke('copy_clip_by_id', { id });
}

/** Forgets a clip's content and any load running for it. */
export function forget_clip_content(id: number): void {
	clip_content_cache.delete(id);
	pending_content_loads.delete(id);
}

/** Keeps only the given ids' contents. */
export function prune_clip_contents(ids: Iterable<number>): void {
	const keep = new Set(ids);
	for (const map of [clip_content_cache, pending_content_loads])
		for (const id of map.keys()) if (!keep.has(id)) map.delete(id);
}

/** Empties the cache (a test starts from a fresh page). */
export function forget_all_clip_contents(): void {
	clip_content_cache.clear();
	pending_content_loads.clear();
}

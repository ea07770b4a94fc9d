// This page's cache of full clip contents, filled on demand by id: one
// `get_clip_content` per clip at a time, shared by every caller.

import { invoke } from '$lib/platform';
import { is_full_content } from './markers';

const clip_content_cache = new Map<number, string>();
const pending_content_loads = new Map<number, Promise<string>>();
// Previews by id and side, the newest last; a few screens' worth are kept.
interface Preview {
	load: Promise<string | null>;
	/** The answer once it has come. */
	value?: string | null;
}
const clip_previews = new Map<number, Map<number, Preview>>();
const PREVIEWS_KEPT = 96;
let previews_held = 0;
// The store the held contents and previews come from: a list's revision
// starts with the serial of the native side's store connection, which moves
// when the store file was replaced while running. Ids start again in the new
// file, so nothing held for an id of the old one may be shown for it.
let store_serial: string | null = null;

/** Notes the revision of a list just read; a new store forgets all that is held. */
export function note_store_revision(revision: string | null): void {
	if (revision === null) return;
	const dot = revision.indexOf('.');
	const serial = dot < 0 ? revision : revision.slice(0, dot);
	if (store_serial !== null && serial !== store_serial) forget_all_clip_contents();
	store_serial = serial;
}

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

/**
 * A clip's picture made by the native side with its longer side at most
 * `side` device pixels (null when the clip holds no readable picture): a
 * list draws its small box from it rather than decoding the full image.
 * One request per id and side, shared by every caller; a rejection is not kept.
 */
export function load_clip_preview(id: number, side: number): Promise<string | null> {
	const sides = clip_previews.get(id);
	const held = sides?.get(side);
	if (held) return held.load;
	const entry: Preview = { load: Promise.resolve(null) };
	entry.load = invoke<unknown>('get_clip_preview', { id, side }).then(
		(answer) => (entry.value = typeof answer === 'string' && answer !== '' ? answer : null),
		(error) => {
			forget_preview(id, side, entry);
			throw error;
		}
	);
	clip_previews.delete(id);
	clip_previews.set(id, new Map(sides ?? []).set(side, entry));
	if (++previews_held > PREVIEWS_KEPT) {
		const [oldest, kept] = clip_previews.entries().next().value!;
		previews_held -= kept.size;
		clip_previews.delete(oldest);
	}
	return entry.load;
}

/** A preview that has come (null: the clip has none), else undefined. */
export const cached_clip_preview = (id: number, side: number): string | null | undefined =>
	clip_previews.get(id)?.get(side)?.value;

function forget_preview(id: number, side: number, entry: Preview): void {
	const sides = clip_previews.get(id);
	if (sides?.get(side) !== entry) return;
	sides.delete(side);
	previews_held--;
	if (sides.size === 0) clip_previews.delete(id);
}

function forget_previews(id: number): void {
	previews_held -= clip_previews.get(id)?.size ?? 0;
	clip_previews.delete(id);
}

/** Forgets a clip's content, its previews and any load running for it. */
export function forget_clip_content(id: number): void {
	clip_content_cache.delete(id);
	pending_content_loads.delete(id);
	forget_previews(id);
}

/** Keeps only the given ids' contents. */
export function prune_clip_contents(ids: Iterable<number>): void {
	const keep = ids instanceof Set ? (ids as ReadonlySet<number>) : new Set(ids);
	for (const map of [clip_content_cache, pending_content_loads])
		for (const id of map.keys()) if (!keep.has(id)) map.delete(id);
	for (const id of clip_previews.keys()) if (!keep.has(id)) forget_previews(id);
}

/** Empties the cache (a test starts from a fresh page). */
export function forget_all_clip_contents(): void {
	clip_content_cache.clear();
	pending_content_loads.clear();
	clip_previews.clear();
	previews_held = 0;
}

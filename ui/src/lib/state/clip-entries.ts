// Per-clip entries in storage (titles, stickers, timer-sticker backups): kept
// in step with the clip list.

import { CLIP_LIST_CAP, STORAGE_KEYS as K } from './keys';
import { read_clip_stickers, read_clip_titles, read_timer_sticker_backup } from './readers';
import { remove_key, write_json } from './storage';

type ClipMapKey = typeof K.customClipTitles | typeof K.customClipStickers | typeof K.timerStickerBackup;

const readers: Record<ClipMapKey, () => Record<string, string> | null> = {
	[K.customClipTitles]: () => read_clip_titles(),
	[K.customClipStickers]: () => read_clip_stickers(),
	[K.timerStickerBackup]: () => read_timer_sticker_backup()
};

const CLIP_MAP_KEYS = Object.keys(readers) as ClipMapKey[];

/**
 * Removes the entries of `keys` (titles and stickers by default) whose id,
 * read as a base-10 integer, is not among `loaded_ids`; a map is written back
 * only when something went. A list at the cap may leave older clips out, so
 * such an answer prunes nothing. Answers the maps as they now are.
 */
export function prune_clip_entries(
	loaded_ids: Iterable<number>,
	listed_count: number,
	keys: readonly ClipMapKey[] = [K.customClipTitles, K.customClipStickers]
): Partial<Record<ClipMapKey, Record<string, string>>> {
	const out: Partial<Record<ClipMapKey, Record<string, string>>> = {};
	const skip = listed_count >= CLIP_LIST_CAP;
	let ids: ReadonlySet<number> | undefined;
	for (const key of keys) {
		const map = readers[key]();
		if (!map) continue;
		out[key] = map;
		if (skip) continue;
		ids ??= loaded_ids instanceof Set ? (loaded_ids as ReadonlySet<number>) : new Set(loaded_ids);
		let removed = false;
		for (const k of Object.keys(map)) {
			if (!ids.has(parseInt(k, 10))) {
				delete map[k];
				removed = true;
			}
		}
		if (removed) write_json(key, map);
	}
	return out;
}

/** Removes a deleted clip's title, sticker and sticker backup. */
export function forget_clip_entries(id: number): void {
	for (const key of CLIP_MAP_KEYS) {
		const map = readers[key]();
		if (map && String(id) in map) {
			delete map[String(id)];
			write_json(key, map);
		}
	}
}

/** Clear history: the three per-clip keys go. */
export function clear_clip_entries(): void {
	for (const key of CLIP_MAP_KEYS) remove_key(key);
}

/** Stores a clip's title, trimmed; an empty title removes the entry. Answers the new map. */
export function set_clip_title(id: number, title: string): Record<string, string> {
	const titles = read_clip_titles() ?? {};
	const trimmed = title.trim();
	if (trimmed) titles[String(id)] = trimmed;
	else delete titles[String(id)];
	write_json(K.customClipTitles, titles);
	return titles;
}

/** Stores a clip's sticker; "none" removes the entry. Answers the new map. */
export function set_clip_sticker(id: number, sticker: string): Record<string, string> {
	const stickers = read_clip_stickers() ?? {};
	if (sticker && sticker !== 'none') stickers[String(id)] = sticker;
	else delete stickers[String(id)];
	write_json(K.customClipStickers, stickers);
	return stickers;
}

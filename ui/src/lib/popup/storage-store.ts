// The popup's storage, on the shared state module.

import {
	STORAGE_KEYS as K,
	category_labels,
	clear_clip_entries,
	forget_clip_entries,
	on_storage_notice,
	prune_clip_entries,
	read_category_order,
	read_clip_priority_order,
	read_clip_stickers,
	read_clip_titles,
	read_custom_categories,
	read_paused_timers,
	read_text,
	read_theme,
	read_timer_sticker_backup,
	remove_key,
	seed_category_colors,
	seed_category_symbols,
	set_clip_title,
	write_json
} from '$lib/state';
import type { PopupStore } from './store';

/** Unreadable JSON removes the key (empty list); a value that is no list keeps `previous`. */
function stored_list<T>(key: string, read: () => T[] | null, previous: readonly T[]): T[] {
	const raw = read_text(key);
	if (raw === null) return [];
	let value: unknown;
	try {
		value = JSON.parse(raw);
	} catch {
		remove_key(key);
		return [];
	}
	return Array.isArray(value) ? (read() ?? []) : [...previous];
}

export function storage_store(): PopupStore {
	return {
		priority: (previous) => stored_list(K.clipPriorityOrder, () => read_clip_priority_order(), previous),
		titles: () => read_clip_titles() ?? {},
		stickers: () => read_clip_stickers() ?? {},
		backups: () => read_timer_sticker_backup() ?? {},
		paused_timers: () => read_paused_timers() ?? {},
		categories: (previous) => ({
			custom: read_custom_categories() ?? [],
			labels: category_labels(),
			colours: seed_category_colors(),
			symbols: seed_category_symbols(),
			order: stored_list(K.categoryOrder, () => read_category_order(), previous.order)
		}),
		theme: () => read_theme('popup'),
		write_priority: (ids) => void write_json(K.clipPriorityOrder, ids),
		set_title: (id, title) => set_clip_title(id, title),
		forget: (id) => forget_clip_entries(id),
		prune(ids, listed) {
			const maps = prune_clip_entries(ids, listed);
			return { titles: maps[K.customClipTitles], stickers: maps[K.customClipStickers] };
		},
		remove_clip_maps: () => clear_clip_entries(),
		on_change: (handler) => on_storage_notice(handler)
	};
}

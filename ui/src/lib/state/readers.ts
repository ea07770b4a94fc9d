// One reader per stored key. JSON readers answer null for an absent key, and
// treat an unusable value as the caller's `on_bad` says; each default is what
// the dashboard and popup do at start. Flag and theme reads never fail.

import { BUILTIN_LABELS, FALLBACK_SPACE_COLOR, STORAGE_KEYS as K } from './keys';
import {
	custom_categories,
	is_css_hex,
	is_integer,
	is_seconds,
	is_text,
	list_of,
	map_of,
	type CustomCategory
} from './shapes';
import { read_json, read_text, type OnBad } from './storage';

/** Clip-id keyed maps use the id's decimal text as key; look an id up by number or text. */
export function entry_for<V>(map: Readonly<Record<string, V>> | null | undefined, id: number | string): V | undefined {
	return map ? map[String(id)] : undefined;
}

const text_map = map_of(is_text);

/** Stored labels by space id (without the built-in ones). */
export const read_category_labels = (on_bad: OnBad = 'remove') => read_json(K.categoryLabels, text_map, on_bad);

/** The labels to show: the stored ones over the built-in ones. */
export function category_labels(on_bad: OnBad = 'remove'): Record<string, string> {
	return { ...BUILTIN_LABELS, ...read_category_labels(on_bad) };
}

/** Custom spaces in creation order; at start the dashboard and popup keep an unreadable key. */
export const read_custom_categories = (on_bad: OnBad = 'ignore'): CustomCategory[] | null =>
	read_json(K.customCategories, custom_categories(FALLBACK_SPACE_COLOR), on_bad);

/** Stored colours by space id; only #rrggbb entries are handed out. */
export const read_category_colors = (on_bad: OnBad = 'remove') =>
	read_json(K.categoryColors, map_of(is_css_hex), on_bad);

const hidden_ids = (value: unknown) => list_of(is_text)(value)?.filter((id) => id !== 'all');

/** Ids of spaces left off the strip ("all" never is). */
export const read_hidden_categories = (on_bad: OnBad = 'remove') => read_json(K.hiddenCategories, hidden_ids, on_bad);

/** Stored badge symbols by category. */
export const read_category_symbols = (on_bad: OnBad = 'remove') => read_json(K.categorySymbols, text_map, on_bad);

/** The user's chip order (text ids only). */
export const read_category_order = (on_bad: OnBad = 'remove') => read_json(K.categoryOrder, list_of(is_text), on_bad);

/** The user's clip order (integer ids only). */
export const read_clip_priority_order = (on_bad: OnBad = 'remove') =>
	read_json(K.clipPriorityOrder, list_of(is_integer), on_bad);

/** Custom clip titles by clip id. */
export const read_clip_titles = (on_bad: OnBad = 'remove') => read_json(K.customClipTitles, text_map, on_bad);

/** Stickers by clip id. */
export const read_clip_stickers = (on_bad: OnBad = 'remove') => read_json(K.customClipStickers, text_map, on_bad);

/** The sticker each timed clip wore before its timer was set, by clip id. */
export const read_timer_sticker_backup = (on_bad: OnBad = 'remove') =>
	read_json(K.timerStickerBackup, text_map, on_bad);

/** Remaining whole seconds of paused timers by clip id; an unreadable map is kept. */
export const read_paused_timers = (on_bad: OnBad = 'ignore') => read_json(K.pausedTimers, map_of(is_seconds), on_bad);

/** Whether that page's tour was finished or dismissed (any non-empty text). */
export function read_tour_completed(page: 'dashboard' | 'settings'): boolean {
	const key = page === 'dashboard' ? K.dashboardTourCompleted : K.settingsTourCompleted;
	return (read_text(key) ?? '') !== '';
}

/** The control panel's mirror of the capture pause; anything but "true" is not paused. */
export const read_control_disabled = (): boolean => read_text(K.controlDisabled) === 'true';

/** The stored Universal Paste flag (no page of this build writes it). */
export const read_universal_paste = (): boolean => read_text(K.universalPaste) === 'true';

// Shared client state of the pages: the storage keys with their readers and
// writers, the start-up migration and seeding, the theme, messages between
// windows, and clip order. Everything reads the window from `pageWindow()`.

export {
	BUILTIN_COLORS,
	BUILTIN_LABELS,
	BUILTIN_SPACE_IDS,
	CATEGORY_KEYS,
	CLIP_CATEGORIES,
	CLIP_LIST_CAP,
	DEFAULT_SYMBOLS,
	FALLBACK_SPACE_COLOR,
	PICTURE_EMOJI,
	SPACE_PALETTE,
	STORAGE_KEYS,
	type StorageKey
} from './keys';
export { read_json, read_text, remove_key, StoredValueError, write_json, write_text, type OnBad } from './storage';
export { is_css_hex, type CustomCategory } from './shapes';
export {
	category_labels,
	entry_for,
	read_category_colors,
	read_category_labels,
	read_category_order,
	read_category_symbols,
	read_clip_priority_order,
	read_clip_stickers,
	read_clip_titles,
	read_control_disabled,
	read_custom_categories,
	read_hidden_categories,
	read_paused_timers,
	read_timer_sticker_backup,
	read_tour_completed,
	read_universal_paste
} from './readers';
export { reset_tour_completed, write_control_disabled, write_theme, write_tour_completed } from './writers';
export { read_categories, reload_categories, type Categories } from './categories';
export { seed_category_colors, seed_category_symbols, seed_defaults, space_symbol } from './seeding';
export { run_storage_migration } from './migration';
export { prepare_storage, repair_storage } from './page-start';
export {
	apply_dashboard_theme,
	create_theme,
	DASHBOARD_BACKGROUND,
	hold_theme,
	read_theme,
	theme_from_text,
	type ThemedPage,
	ThemeState
} from './theme.svelte';
export {
	listen_settings_changed,
	on_storage_notice,
	read_settings_message,
	send_settings_changed,
	send_settings_open,
	SETTINGS_CHANGED,
	SETTINGS_OPEN,
	type SettingsKind,
	type SettingsMessage,
	type Theme
} from './messages';
export { effective_order, order_positions, pinned_first, sort_clips, type OrderedClip } from './clip-order';
export {
	clear_clip_entries,
	forget_clip_entries,
	prune_clip_entries,
	set_clip_sticker,
	set_clip_title
} from './clip-entries';

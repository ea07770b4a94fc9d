// The keys of the pages' shared local storage and the built-in tables that are
// seeded into it. Every window of the program shares one store.

/** Every storage key the pages use. Note the hyphen in `pausedTimers`. */
export const STORAGE_KEYS = {
	theme: 'corvane.theme',
	categoryLabels: 'corvane.categoryLabels',
	customCategories: 'corvane.customCategories',
	categoryColors: 'corvane.categoryColors',
	hiddenCategories: 'corvane.hiddenCategories',
	categorySymbols: 'corvane.categorySymbols',
	categoryOrder: 'corvane.categoryOrder',
	clipPriorityOrder: 'corvane.clipPriorityOrder',
	customClipTitles: 'corvane.customClipTitles',
	customClipStickers: 'corvane.customClipStickers',
	timerStickerBackup: 'corvane.timerStickerBackup',
	pausedTimers: 'corvane-paused-timers',
	dashboardTourCompleted: 'corvane.v2_dashboard_tour_completed',
	settingsTourCompleted: 'corvane.v2_settings_tour_completed',
	migratedDefaultsV2: 'corvane.migrated_defaults_v2',
	migratedDefaultsV3: 'corvane.migrated_defaults_v3',
	controlDisabled: 'corvane.controlDisabled',
	universalPaste: 'corvane.universalPaste'
} as const;

export type StorageKey = (typeof STORAGE_KEYS)[keyof typeof STORAGE_KEYS];

/** The category keys whose change makes the popup re-read its categories. */
export const CATEGORY_KEYS: readonly StorageKey[] = [
	STORAGE_KEYS.categoryLabels,
	STORAGE_KEYS.customCategories,
	STORAGE_KEYS.categoryColors,
	STORAGE_KEYS.hiddenCategories,
	STORAGE_KEYS.categorySymbols,
	STORAGE_KEYS.categoryOrder
];

/** The built-in spaces in their natural order: filters first, then clip categories. */
export const BUILTIN_SPACE_IDS = [
	'all',
	'saved',
	'image',
	'color',
	'text',
	'code',
	'link',
	'email',
	'number',
	'pinned'
] as const;

/** The categories the store gives clips (each has an icon and a default symbol). */
export const CLIP_CATEGORIES = ['text', 'code', 'link', 'email', 'number', 'image', 'color'] as const;

export const BUILTIN_LABELS: Readonly<Record<string, string>> = {
	all: 'All',
	saved: 'Saved',
	text: 'Text',
	code: 'Code',
	link: 'Links',
	email: 'Email',
	number: 'Numbers',
	image: 'Images',
	pinned: 'Pinned',
	color: 'Colors'
};

export const BUILTIN_COLORS: Readonly<Record<string, string>> = {
	all: '#9aa2ae',
	saved: '#f59e0b',
	image: '#badd3c',
	color: '#e84393',
	text: '#ff6b7c',
	code: '#a452c5',
	link: '#2f96e8',
	email: '#49bd73',
	number: '#73bde8',
	pinned: '#ff5b63'
};

/** Colours a new custom space picks from at random. */
export const SPACE_PALETTE = [
	'#ff6b7c',
	'#2f96e8',
	'#a452c5',
	'#49bd73',
	'#73bde8',
	'#ff5b63',
	'#badd3c',
	'#ef476f',
	'#8a8f98'
] as const;

/** The colour of a space that has none of its own. */
export const FALLBACK_SPACE_COLOR = '#6e8466';

export const DEFAULT_SYMBOLS: Readonly<Record<string, string>> = {
	text: 'T',
	code: '{}',
	link: 'go',
	email: '@',
	number: '#',
	image: 'IMG',
	color: 'CLR'
};

/** The framed-picture emoji, which older builds stored as the image symbol. */
export const PICTURE_EMOJI = ['\u{1F5BC}', '\u{1F5BC}\u{FE0F}'] as const;

/** How many clips `get_clips` lists at most. */
export const CLIP_LIST_CAP = 2000;

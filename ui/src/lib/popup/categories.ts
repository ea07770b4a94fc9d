// Category names, colours and badges as the popup draws them, from what the
// category keys of client storage hold.

import { BUILTIN_COLORS, BUILTIN_LABELS, BUILTIN_SPACE_IDS, space_symbol, type CustomCategory } from '$lib/state';

export interface CategoryData {
	/** Built-in labels overlaid with the stored ones. */
	labels: Record<string, string>;
	custom: CustomCategory[];
	colours: Record<string, string>;
	symbols: Record<string, string>;
	order: string[];
}

/** The popup's built-in categories in the sheet's base order. */
export const POPUP_CATEGORIES: readonly { id: string; label: string; dot: string }[] = BUILTIN_SPACE_IDS.map((id) => ({
	id,
	label: BUILTIN_LABELS[id],
	dot: BUILTIN_COLORS[id]
}));

export const ACCENT = '#6e8466';

const PICTURE_EMOJI = /\u{1F5BC}\u{FE0F}?/gu;
const SAFE_COLOUR = /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i;

export const empty_category_data = (): CategoryData => ({
	labels: Object.fromEntries(POPUP_CATEGORIES.map((c) => [c.id, c.label])),
	custom: [],
	colours: {},
	symbols: {},
	order: []
});

/** A colour text fit for a style property: #rgb or #rrggbb, else nothing. */
export function safe_colour(value: unknown): string | undefined {
	return typeof value === 'string' && SAFE_COLOUR.test(value.trim()) ? value.trim() : undefined;
}

/** The class naming a row's category, holding only a-z, 0-9 and "-". */
export const category_class = (id: string): string => 'cat-' + id.toLowerCase().replace(/[^a-z0-9-]/g, '');

function known(data: CategoryData, id: string) {
	return POPUP_CATEGORIES.find((c) => c.id === id) ?? data.custom.find((c) => c.id === id);
}

function text_or(value: unknown): string | undefined {
	return typeof value === 'string' && value !== '' ? value : undefined;
}

export function category_label(data: CategoryData, id: string): string {
	return text_or(data.labels[id]) ?? text_or(known(data, id)?.label) ?? 'Text';
}

export function category_colour(data: CategoryData, id: string): string {
	return safe_colour(data.colours[id]) ?? safe_colour(known(data, id)?.dot) ?? ACCENT;
}

export interface ColourScheme {
	colour: string;
	dark: boolean;
	text: string;
	muted: string;
	border: string;
}

function is_dark(colour: string): boolean {
	let hex = colour.replace(/^#/, '');
	if (hex.length === 3) hex = [...hex].map((c) => c + c).join('');
	if (!/^[0-9a-f]{6}$/i.test(hex)) return false;
	const [r, g, b] = [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
	return 0.299 * r + 0.587 * g + 0.114 * b < 125;
}

export function colour_scheme(colour: string): ColourScheme {
	const dark = is_dark(colour);
	return dark
		? { colour, dark, text: '#ffffff', muted: 'rgba(255, 255, 255, 0.7)', border: 'rgba(255, 255, 255, 0.15)' }
		: { colour, dark, text: '#000000', muted: 'rgba(0, 0, 0, 0.6)', border: 'rgba(0, 0, 0, 0.1)' };
}

/** The row's title: its custom title, else its category's label, without picture emoji. */
export function display_title(
	data: CategoryData,
	titles: Record<string, string>,
	row: { id: number; category: string }
): string {
	const label = category_label(data, row.category);
	const custom = text_or(titles[String(row.id)]);
	const title = (custom ?? label).replace(PICTURE_EMOJI, '').trim();
	return title === '' ? label : title;
}

export const badge_symbol = (data: CategoryData, id: string): string => space_symbol(data.symbols, id);

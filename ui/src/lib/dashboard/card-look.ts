// What a card looks like: its size class, colours, footer text and the file
// name of a downloaded image.

import type { BoardClip } from './board-clip';

export type CardSize = 'card-tall' | 'card-medium' | 'card-small' | 'card-mini';

/** Cards render at most this many characters; counts, search and copy use the whole text. */
export const CARD_TEXT_LIMIT = 10_000;

export function card_size_class(category: string, text: string): CardSize {
	if (category === 'image') return 'card-tall';
	if (category === 'color') return 'card-medium';
	const length = text.trim().length;
	if (length >= 260) return 'card-tall';
	if (length >= 110) return 'card-medium';
	if (length >= 36) return 'card-small';
	return 'card-mini';
}

/** Each size's card in CSS pixels. */
export const CARD_BOXES: Readonly<Record<CardSize, { readonly width: number; readonly height: number }>> = {
	'card-mini': { width: 178, height: 132 },
	'card-small': { width: 214, height: 176 },
	'card-medium': { width: 248, height: 226 },
	'card-tall': { width: 286, height: 296 }
};

/** Card heights in CSS pixels by size. */
export const CARD_HEIGHTS = {
	mini: CARD_BOXES['card-mini'].height,
	small: CARD_BOXES['card-small'].height,
	medium: CARD_BOXES['card-medium'].height,
	tall: CARD_BOXES['card-tall'].height
} as const;

export function size_name(size: CardSize): 'mini' | 'small' | 'medium' | 'tall' {
	return size.slice(5) as 'mini' | 'small' | 'medium' | 'tall';
}

function read_hex(color: string): [number, number, number] | null {
	let hex = color.startsWith('#') ? color.slice(1) : color;
	hex = hex.trim();
	if (hex.length === 3) hex = [...hex].map((c) => c + c).join('');
	if (hex.length < 6) return null;
	const channels = [0, 2, 4].map((i) => hex.slice(i, i + 2));
	if (!channels.every((pair) => /^[0-9a-fA-F]{2}$/.test(pair))) return null;
	return channels.map((pair) => parseInt(pair, 16)) as [number, number, number];
}

function linear(channel: number): number {
	const x = channel / 255;
	return x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
}

export function relative_luminance(r: number, g: number, b: number): number {
	return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

export interface ContrastColors {
	text: string;
	muted: string;
	border: string;
	dark: boolean;
}

export function contrast_text_colors(color: string): ContrastColors {
	const rgb = read_hex(color);
	const l = rgb ? relative_luminance(...rgb) : 1;
	const against_white = 1.05 / (l + 0.05);
	const against_black = (l + 0.05) / 0.05;
	if (against_white >= against_black) {
		return { text: '#ffffff', muted: 'rgba(255, 255, 255, 0.78)', border: 'rgba(255, 255, 255, 0.22)', dark: true };
	}
	return { text: '#111111', muted: 'rgba(17, 17, 17, 0.68)', border: 'rgba(0, 0, 0, 0.14)', dark: false };
}

export function mix_hex_colors(a: string, b: string, weight: number): string {
	const x = read_hex(a);
	const y = read_hex(b);
	if (!x || !y) return a;
	const w = Math.min(1, Math.max(0, weight));
	return (
		'#' +
		x.map((channel, i) => Math.round(channel * w + y[i] * (1 - w)).toString(16).padStart(2, '0')).join('')
	);
}

export interface CardColors {
	header: string;
	body: string;
	text: string;
	muted: string;
	border: string;
	dark: boolean;
	headerText: string;
	headerMuted: string;
	headerDark: boolean;
}

export function card_colors(space_color: string, dark_theme: boolean): CardColors {
	const tint = dark_theme ? mix_hex_colors(space_color, '#161719', 0.24) : mix_hex_colors(space_color, '#ffffff', 0.72);
	const body = contrast_text_colors(tint);
	const head = contrast_text_colors(space_color);
	return {
		header: space_color,
		body: space_color,
		text: body.text,
		muted: body.muted,
		border: body.border,
		dark: body.dark,
		headerText: head.text,
		headerMuted: head.muted,
		headerDark: head.dark
	};
}

/**
 * A colour that may go into a style property: only what the engine reads as a
 * colour, so a stored value can never carry other CSS.
 */
export function css_color(value: string, fallback = '#6e8466'): string {
	if (typeof value !== 'string' || value === '') return fallback;
	if (typeof CSS !== 'undefined' && typeof CSS.supports === 'function') {
		return CSS.supports('color', value) ? value : fallback;
	}
	return /^#[0-9a-fA-F]{3,8}$/.test(value) ? value : fallback;
}

/** The `cat-` class of a category, with only the characters a class name may safely hold. */
export function category_class(category: string): string {
	return 'cat-' + category.replace(/[^A-Za-z0-9_-]/g, '');
}

export interface FooterInputs {
	/** The size text of an image clip's marker, as the shared size helper gives it. */
	image_size: () => string;
	/** The alpha of the clip text read as a colour, when it reads as one. */
	color_alpha: () => number | null;
	/** The length of the whole clip text, counted from a preview marker when there is one. */
	length: () => number;
}

export function footer_meta(clip: BoardClip, inputs: FooterInputs): string {
	if (clip.category === 'image') return `Image · ${inputs.image_size()}`;
	if (clip.category === 'color') {
		const alpha = inputs.color_alpha();
		if (alpha !== null) return alpha === 1 ? 'Solid colour' : `${Math.round(alpha * 100)}% opacity`;
	}
	return `${inputs.length()} characters`;
}

/** "corvane_" + the title with unsafe characters as "_", lower-cased, + "_" + id + ".png". */
export function download_file_name(title: string, id: number): string {
	const safe = title.replace(/[^A-Za-z0-9_-]/g, '_').toLowerCase();
	return `corvane_${safe || 'image'}_${id}.png`;
}

/**
 * The lean of a card at rest, by its clip: one of five steps that run down
 * the board as the clips came in (newest first). It stays with the card as
 * new clips push it along, so a reload restyles no card that only moved.
 */
export function rest_tilt(id: number): string {
	return `${((((id % 5) + 5) % 5) - 2) * -0.35}deg`;
}

/** Whether a colour chip needs dark ink: the colour over the theme's grey by its alpha. */
export function color_chip_is_light(rgba: [number, number, number, number], dark_theme: boolean): boolean {
	const grey = dark_theme ? 35 : 245;
	const [r, g, b, a] = rgba;
	const mix = (c: number) => c * a + grey * (1 - a);
	return relative_luminance(mix(r), mix(g), mix(b)) > 0.4;
}

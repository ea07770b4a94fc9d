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
		x
			.map((channel, i) =>
				Math.round(channel * w + y[i] * (1 - w))
					.toString(16)
					.padStart(2, '0')
			)
			.join('')
	);
}

/** The WCAG contrast ratio of two colours given as RGB channels. */
export function contrast_ratio(a: readonly number[], b: readonly number[]): number {
	const la = relative_luminance(a[0], a[1], a[2]);
	const lb = relative_luminance(b[0], b[1], b[2]);
	return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

/** `top` at `alpha` over `under`, channel by channel. */
function over(top: readonly number[], alpha: number, under: readonly number[]): [number, number, number] {
	return [0, 1, 2].map((i) => top[i] * alpha + under[i] * (1 - alpha)) as [number, number, number];
}

/**
 * What a card body paints over the board, per theme: the space colour at
 * `share` under a veil of `veil` that fades from `veil_top` to `veil_bottom`.
 * In the dark theme the veil is the page's dark, so that the body stays as
 * dark as the tint its text colour is chosen by.
 */
export const CARD_PAINT = {
	light: { board: ['#f9f4e9', '#efe7d6'], share: 0.76, veil: '#ffffff', veil_top: 0.65, veil_bottom: 0.12 },
	dark: { board: ['#1a1916'], share: 0.76, veil: '#161719', veil_top: 0.62, veil_bottom: 0.52 }
} as const;

/** The CSS variables that paint the card bodies of a theme. */
export function card_paint_style(dark_theme: boolean): Record<string, string> {
	const paint = dark_theme ? CARD_PAINT.dark : CARD_PAINT.light;
	const [r, g, b] = read_hex(paint.veil)!;
	return {
		'--card-share': `${paint.share * 100}%`,
		'--card-veil-top': `rgba(${r}, ${g}, ${b}, ${paint.veil_top})`,
		'--card-veil-bottom': `rgba(${r}, ${g}, ${b}, ${paint.veil_bottom})`
	};
}

/**
 * The colours a card body shows, at its top and at its bottom, over each of
 * the board's colours; empty for a colour that cannot be read.
 */
export function card_body_stops(space_color: string, dark_theme: boolean): [number, number, number][] {
	const space = read_hex(space_color);
	if (!space) return [];
	const paint = dark_theme ? CARD_PAINT.dark : CARD_PAINT.light;
	const veil = read_hex(paint.veil)!;
	return paint.board.flatMap((board) => {
		const body = over(space, paint.share, read_hex(board)!);
		return [over(veil, paint.veil_top, body), over(veil, paint.veil_bottom, body)];
	});
}

/**
 * How far the header's gradient moves away from its text towards its foot:
 * darker under white text, lighter under dark text, so the text only gains.
 */
export const HEADER_SHADE = 0.12;

/** The header's colours: the space colour at its top, shaded away from its text at its foot. */
export function card_header_stops(space_color: string): [number, number, number][] {
	const space = read_hex(space_color);
	if (!space) return [];
	const shade = contrast_text_colors(space_color).dark ? [0, 0, 0] : [255, 255, 255];
	return [space, over(shade, HEADER_SHADE, space)];
}

/** An "rgba(r, g, b, a)" colour read back as channels and alpha. */
export function read_rgba(color: string): { rgb: [number, number, number]; alpha: number } | null {
	const hex = read_hex(color);
	if (hex) return { rgb: hex, alpha: 1 };
	const found = /^rgba?\(\s*([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\s*\)$/.exec(color.trim());
	if (!found) return null;
	return {
		rgb: [Number(found[1]), Number(found[2]), Number(found[3])],
		alpha: found[4] === undefined ? 1 : Number(found[4])
	};
}

/** The lowest contrast of `color` (alpha included) over each of `backgrounds`. */
export function lowest_contrast(color: string, backgrounds: readonly (readonly number[])[]): number {
	const ink = read_rgba(color);
	if (!ink) return 0;
	return Math.min(...backgrounds.map((bg) => contrast_ratio(over(ink.rgb, ink.alpha, bg), bg)));
}

const MUTED_CONTRAST = 3;

/**
 * The muted ink `muted` (an rgba colour) made as much more opaque as it needs
 * to read 3:1 on every one of `backgrounds`; unchanged where it already does.
 */
export function legible_muted(muted: string, backgrounds: readonly (readonly number[])[]): string {
	const ink = read_rgba(muted);
	if (!ink || backgrounds.length === 0) return muted;
	let alpha = ink.alpha;
	const at = (a: number) => `rgba(${ink.rgb.join(', ')}, ${Number(a.toFixed(2))})`;
	while (alpha < 1 && lowest_contrast(at(alpha), backgrounds) < MUTED_CONTRAST) alpha = Math.min(1, alpha + 0.02);
	return alpha === ink.alpha ? muted : at(alpha);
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
	const body_stops = card_body_stops(space_color, dark_theme);
	const head_stops = card_header_stops(space_color);
	return {
		header: space_color,
		body: space_color,
		text: legible_text(body.text, body_stops),
		muted: legible_muted(body.muted, body_stops),
		border: body.border,
		dark: body.dark,
		headerText: legible_text(head.text, head_stops),
		headerMuted: legible_muted(head.muted, head_stops),
		headerDark: head.dark
	};
}

/** Dark ink turns full black where its near-black would read under 4.5:1 (a mid-tone such as #a452c5). */
function legible_text(text: string, backgrounds: readonly (readonly number[])[]): string {
	if (text !== '#111111' || backgrounds.length === 0) return text;
	return lowest_contrast(text, backgrounds) < 4.5 ? '#000000' : text;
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

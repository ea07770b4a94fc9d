// Colour texts: reading #hex, rgb() and hsl() forms and converting between them.

export interface Rgba {
	r: number;
	g: number;
	b: number;
	a: number;
}

export interface Hsla {
	h: number;
	s: number;
	l: number;
	a: number;
}

export interface ParsedColor {
	/** The trimmed input. */
	original: string;
	/** Lower-case #rrggbb, with two alpha digits when the alpha is below 1. */
	hex: string;
	/** rgb(r, g, b), or rgba(r, g, b, a) when the alpha is below 1. */
	rgb: string;
	/** hsl(h, s%, l%), or hsla(h, s%, l%, a) when the alpha is below 1. */
	hsl: string;
	/** [r, g, b, alpha]: whole channels 0-255, alpha 0-1. */
	rgbaArray: [number, number, number, number];
}

const HEX_DIGIT = /[0-9a-f]/i;

/** A pair read as hexadecimal up to its first non-hex digit; NaN when it starts with one. */
function read_pair(pair: string): number {
	if (!HEX_DIGIT.test(pair[0])) return NaN;
	return parseInt(HEX_DIGIT.test(pair[1]) ? pair : pair[0], 16);
}

/** #rgb, #rgba, #rrggbb or #rrggbbaa (the "#" optional); null for any other text. */
export function parse_hex_color(text: string): Rgba | null {
	let digits = text.trim();
	if (digits.startsWith('#')) digits = digits.slice(1);
	if (digits.length === 3 || digits.length === 4) digits = [...digits].map((c) => c + c).join('');
	if (digits.length !== 6 && digits.length !== 8) return null;
	const pairs = (digits.match(/.{2}/g) ?? []).map(read_pair);
	if (pairs.some(Number.isNaN)) return null;
	const [r, g, b, alpha] = pairs;
	return { r, g, b, a: alpha === undefined ? 1 : alpha / 255 };
}

const NUMBER = String.raw`(\d+(?:\.\d+)?|\.\d+)(%?)`;
const CHANNEL = String.raw`(\d+)(%?)`;

function color_pattern(fn: string, parts: [string, string, string]): RegExp[] {
	const [p1, p2, p3] = parts;
	return [
		new RegExp(String.raw`^${fn}a?\(\s*${p1}\s*,\s*${p2}\s*,\s*${p3}\s*(?:,\s*${NUMBER}\s*)?\)$`, 'i'),
		new RegExp(String.raw`^${fn}a?\(\s*${p1}\s+${p2}\s+${p3}\s*(?:\/\s*${NUMBER}\s*)?\)$`, 'i')
	];
}

const RGB = color_pattern('rgb', [CHANNEL, CHANNEL, CHANNEL]);
const HSL = color_pattern('hsl', [String.raw`(-?\d+)()`, String.raw`(\d+)(%)`, String.raw`(\d+)(%)`]);

function match(patterns: RegExp[], text: string): string[] | null {
	for (const p of patterns) {
		const m = p.exec(text.trim());
		if (m) return m;
	}
	return null;
}

function read_alpha(value: string | undefined, percent: string | undefined): number {
	if (value === undefined) return 1;
	return percent ? Number(value) / 100 : Number(value);
}

const in_range = (v: number, lo: number, hi: number) => v >= lo && v <= hi;

/** rgb()/rgba() with comma- or space-separated channels (whole numbers or per cent) and an optional alpha. */
export function parse_rgb_color(text: string): Rgba | null {
	const m = match(RGB, text);
	if (!m) return null;
	const channel = (i: number) => (m[i + 1] ? Math.round((Number(m[i]) / 100) * 255) : Number(m[i]));
	const [r, g, b] = [channel(1), channel(3), channel(5)];
	const a = read_alpha(m[7], m[8]);
	if (![r, g, b].every((c) => in_range(c, 0, 255)) || !in_range(a, 0, 1)) return null;
	return { r, g, b, a };
}

/** hsl()/hsla() with a whole hue (taken modulo 360), per-cent saturation and lightness and an optional alpha. */
export function parse_hsl_color(text: string): Hsla | null {
	const m = match(HSL, text);
	if (!m) return null;
	const h = ((Number(m[1]) % 360) + 360) % 360;
	const [s, l] = [Number(m[3]), Number(m[5])];
	const a = read_alpha(m[7], m[8]);
	if (!in_range(s, 0, 100) || !in_range(l, 0, 100) || !in_range(a, 0, 1)) return null;
	return { h, s, l, a };
}

/** Whole degrees and whole per cent. */
export function rgb_to_hsl(r: number, g: number, b: number): { h: number; s: number; l: number } {
	const [rn, gn, bn] = [r / 255, g / 255, b / 255];
	const max = Math.max(rn, gn, bn);
	const min = Math.min(rn, gn, bn);
	const l = (max + min) / 2;
	let h = 0;
	let s = 0;
	const d = max - min;
	if (d !== 0) {
		s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
		if (max === rn) h = (gn - bn) / d + (gn < bn ? 6 : 0);
		else if (max === gn) h = (bn - rn) / d + 2;
		else h = (rn - gn) / d + 4;
		h *= 60;
	}
	return { h: Math.round(h) % 360, s: Math.round(s * 100), l: Math.round(l * 100) };
}

/** Whole channels 0-255; grey when the saturation is 0. */
export function hsl_to_rgb(h: number, s: number, l: number): { r: number; g: number; b: number } {
	const [sn, ln] = [s / 100, l / 100];
	if (sn === 0) {
		const v = Math.round(ln * 255);
		return { r: v, g: v, b: v };
	}
	const q = ln < 0.5 ? ln * (1 + sn) : ln + sn - ln * sn;
	const p = 2 * ln - q;
	const hue = (t: number) => {
		if (t < 0) t += 1;
		if (t > 1) t -= 1;
		if (t < 1 / 6) return p + (q - p) * 6 * t;
		if (t < 1 / 2) return q;
		if (t < 2 / 3) return p + (q - p) * (2 / 3 - t) * 6;
		return p;
	};
	const hn = h / 360;
	return {
		r: Math.round(hue(hn + 1 / 3) * 255),
		g: Math.round(hue(hn) * 255),
		b: Math.round(hue(hn - 1 / 3) * 255)
	};
}

const byte_hex = (v: number) =>
	Math.min(255, Math.max(0, Math.round(v)))
		.toString(16)
		.padStart(2, '0');

/** "#rrggbb", with two alpha digits when `a` is given and below 1. */
export function rgb_to_hex(r: number, g: number, b: number, a?: number): string {
	const alpha = a !== undefined && a < 1 ? byte_hex(a * 255) : '';
	return `#${byte_hex(r)}${byte_hex(g)}${byte_hex(b)}${alpha}`;
}

/** The alpha as written: at most two decimals. */
const alpha_text = (a: number) => String(Math.round(a * 100) / 100);

/** A #hex, rgb() or hsl() text in all its forms; null for anything else. */
export function parse_color(text: string): ParsedColor | null {
	const original = text.trim();
	let rgba: Rgba | null = null;
	let hsl: { h: number; s: number; l: number } | null = null;
	if (original.startsWith('#')) rgba = parse_hex_color(original);
	else if (/^rgb/i.test(original)) rgba = parse_rgb_color(original);
	else if (/^hsl/i.test(original)) {
		const parsed = parse_hsl_color(original);
		if (parsed) {
			hsl = parsed;
			rgba = { ...hsl_to_rgb(parsed.h, parsed.s, parsed.l), a: parsed.a };
		}
	}
	if (!rgba) return null;
	hsl ??= rgb_to_hsl(rgba.r, rgba.g, rgba.b);
	const { r, g, b, a } = rgba;
	const translucent = a < 1;
	return {
		original,
		hex: rgb_to_hex(r, g, b, a),
		rgb: translucent ? `rgba(${r}, ${g}, ${b}, ${alpha_text(a)})` : `rgb(${r}, ${g}, ${b})`,
		hsl: translucent ? `hsla(${hsl.h}, ${hsl.s}%, ${hsl.l}%, ${alpha_text(a)})` : `hsl(${hsl.h}, ${hsl.s}%, ${hsl.l}%)`,
		rgbaArray: [r, g, b, a]
	};
}

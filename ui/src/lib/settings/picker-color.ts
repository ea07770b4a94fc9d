// Colour arithmetic of the space colour picker: its three values (hue
// fraction, saturation, lightness, each 0 to 1) and the #rrggbb text.

import { hsl_to_rgb, parse_hex_color, rgb_to_hex, rgb_to_hsl } from '$lib/text';

export interface PickerValues {
	hue: number;
	saturation: number;
	lightness: number;
}

export const GRID = 14;
const REACH = 0.42;

export const hue_degrees = (hue: number) => Math.round(hue * 360) % 360;

/** The lower-case #rrggbb text of the picker's values. */
export function picker_color({ hue, saturation, lightness }: PickerValues): string {
	const { r, g, b } = hsl_to_rgb(hue_degrees(hue), saturation * 100, lightness * 100);
	return rgb_to_hex(r, g, b);
}

/** The picker's values for a hex colour, in whole degrees and per cent; null when it does not parse. */
export function picker_values(color: string): PickerValues | null {
	const rgb = parse_hex_color(color);
	if (!rgb) return null;
	const { h, s, l } = rgb_to_hsl(rgb.r, rgb.g, rgb.b);
	return { hue: h / 360, saturation: s / 100, lightness: l / 100 };
}

export const clamp01 = (v: number) => Math.min(1, Math.max(0, v));

/** Scale and opacity of grid dot `i`, from its distance to the handle. */
export function dot_look(i: number, saturation: number, lightness: number) {
	const x = (i % GRID) / (GRID - 1);
	const y = Math.floor(i / GRID) / (GRID - 1);
	const d = Math.hypot(x - saturation, y - (1 - lightness));
	const k = Math.max(0, 1 - d / REACH);
	return { x, y, scale: 0.35 + k * 1.85, opacity: 0.18 + k * 0.82 };
}

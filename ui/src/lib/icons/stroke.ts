// Icon line widths follow the drawn size, so small icons stay legible.

/** Widths for sizes up to 12, up to 14, up to 16, larger, and a CSS length text. */
export type StrokeTable = readonly [number, number, number, number, number];

export const STROKES = {
	image: [1.55, 1.4, 1.3, 1.3, 1.3],
	category: [2.1, 1.9, 1.75, 1.75, 1.75],
	pin: [2.1, 2, 1.85, 1.85, 2],
	save: [2.2, 2, 1.8, 1.8, 1.8],
	tool: [1.9, 1.8, 1.7, 1.65, 1.7],
	queue: [2, 1.85, 1.75, 1.75, 1.75]
} as const satisfies Record<string, StrokeTable>;

export function stroke_width(size: number | string, table: StrokeTable): number {
	if (typeof size !== 'number') return table[4];
	if (size <= 12) return table[0];
	if (size <= 14) return table[1];
	if (size <= 16) return table[2];
	return table[3];
}

/** A size as a CSS length: numbers are pixels. */
export const css_size = (size: number | string): string => (typeof size === 'number' ? `${size}px` : size);

// The pad's 14 x 14 dot grid, drawn on one canvas: a drag then repaints one
// box per frame instead of 196 separately faded elements (a dirty box each,
// which the engine merges into the bounds of everything that changed).

import { GRID, dot_look } from './picker-color';

/** Diameter of a dot at scale 1, in CSS px. */
export const DOT_SIZE = 4;
/** Room around the grid for the dots that grow past its edges, in CSS px. */
export const DOT_MARGIN = 6;

export interface DotPainter {
	globalAlpha: number;
	fillStyle: string | CanvasGradient | CanvasPattern;
	setTransform(a: number, b: number, c: number, d: number, e: number, f: number): void;
	clearRect(x: number, y: number, w: number, h: number): void;
	beginPath(): void;
	arc(x: number, y: number, r: number, start: number, end: number): void;
	fill(): void;
}

/**
 * Draws every dot for the handle at (saturation, 1 - lightness) on a canvas
 * of `width` x `height` CSS px (the grid plus its margin) at `ratio` device
 * pixels per CSS px.
 */
export function draw_dots(
	ctx: DotPainter,
	width: number,
	height: number,
	saturation: number,
	lightness: number,
	ratio = 1
): void {
	ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
	ctx.clearRect(0, 0, width, height);
	ctx.fillStyle = '#fff';
	const w = Math.max(0, width - 2 * DOT_MARGIN);
	const h = Math.max(0, height - 2 * DOT_MARGIN);
	for (let i = 0; i < GRID * GRID; i++) {
		const look = dot_look(i, saturation, lightness);
		ctx.globalAlpha = look.opacity;
		ctx.beginPath();
		ctx.arc(DOT_MARGIN + look.x * w, DOT_MARGIN + look.y * h, (DOT_SIZE / 2) * look.scale, 0, 2 * Math.PI);
		ctx.fill();
	}
	ctx.globalAlpha = 1;
}

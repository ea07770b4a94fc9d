import { describe, expect, it } from 'vitest';
import { DOT_MARGIN, draw_dots, type DotPainter } from './picker-dots';

interface Dot {
	x: number;
	y: number;
	r: number;
	alpha: number;
}

function recorder() {
	const dots: Dot[] = [];
	const calls: string[] = [];
	let pending: Omit<Dot, 'alpha'> | null = null;
	const ctx: DotPainter = {
		globalAlpha: 1,
		fillStyle: '',
		setTransform: (...m) => void calls.push(`transform ${m.join(',')}`),
		clearRect: (...r) => void calls.push(`clear ${r.join(',')}`),
		beginPath: () => void (pending = null),
		arc: (x, y, r) => void (pending = { x, y, r }),
		fill() {
			if (pending) dots.push({ ...pending, alpha: ctx.globalAlpha });
		}
	};
	return { ctx, dots, calls };
}

describe('draw_dots', () => {
	// Grid 100 x 100 px inside the margin; the handle's dot is drawn at full size and opacity.
	const size = 100 + 2 * DOT_MARGIN;
	it.each([
		{ name: 'top left (saturation 0, lightness 1)', s: 0, l: 1, index: 0 },
		{ name: 'bottom right (saturation 1, lightness 0)', s: 1, l: 0, index: 195 },
		{ name: 'top right (saturation 1, lightness 1)', s: 1, l: 1, index: 13 }
	])('draws 196 white dots, the one under the handle largest: $name', ({ s, l, index }) => {
		const { ctx, dots, calls } = recorder();
		draw_dots(ctx, size, size, s, l, 2);
		expect(dots).toHaveLength(196);
		expect(ctx.fillStyle).toBe('#fff');
		expect(calls.slice(0, 2)).toEqual(['transform 2,0,0,2,0,0', `clear 0,0,${size},${size}`]);
		const under = dots[index];
		expect(under.r).toBeCloseTo(2 * 2.2);
		expect(under.alpha).toBeCloseTo(1);
		expect(under.x).toBeCloseTo(DOT_MARGIN + (index % 14) * (100 / 13));
		expect(under.y).toBeCloseTo(DOT_MARGIN + Math.floor(index / 14) * (100 / 13));
		expect(Math.max(...dots.map((d) => d.r))).toBe(under.r);
	});

	it('draws dots out of reach at the smallest scale and faintest opacity', () => {
		const { ctx, dots } = recorder();
		draw_dots(ctx, size, size, 0, 1);
		const far = dots[195];
		expect(far.r).toBeCloseTo(2 * 0.35);
		expect(far.alpha).toBeCloseTo(0.18);
		expect(ctx.globalAlpha).toBe(1);
	});
});

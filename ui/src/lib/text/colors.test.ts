import { describe, expect, it } from 'vitest';
import {
	hsl_to_rgb,
	parse_color,
	parse_hex_color,
	parse_hsl_color,
	parse_rgb_color,
	rgb_to_hex,
	rgb_to_hsl
} from './index';

describe('parse_color', () => {
	it('reads #0f0 in every form', () => {
		expect(parse_color('#0f0')).toEqual({
			original: '#0f0',
			hex: '#00ff00',
			rgb: 'rgb(0, 255, 0)',
			hsl: 'hsl(120, 100%, 50%)',
			rgbaArray: [0, 255, 0, 1]
		});
	});

	it('gives a translucent colour alpha digits and two decimals', () => {
		const c = parse_color('#00ff0080')!;
		expect(c.hex).toBe('#00ff0080');
		expect(c.rgb).toBe('rgba(0, 255, 0, 0.5)');
		expect(c.hsl).toBe('hsla(120, 100%, 50%, 0.5)');
		expect(c.rgbaArray[3]).toBe(128 / 255);
		expect(parse_color('rgba(10, 20, 30, 0.333)')!.rgb).toBe('rgba(10, 20, 30, 0.33)');
		expect(parse_color('rgba(10, 20, 30, 1)')!.hex).toBe('#0a141e');
	});

	it.each([
		['rgb(50%, 0, 100%)', [128, 0, 255, 1]],
		['rgba(255 0 0 / 50%)', [255, 0, 0, 0.5]],
		['RGB( 1 , 2 , 3 , .25 )', [1, 2, 3, 0.25]],
		['  #ABC  ', [170, 187, 204, 1]],
		['#1g2h3i', [1, 2, 3, 1]], // a pair is read up to its first non-hex digit
		['hsl(480, 50%, 50%)', [64, 191, 64, 1]],
		['hsla(0 0% 50% / 0.5)', [128, 128, 128, 0.5]]
	])('%s reads as %j', (text, rgba) => {
		expect(parse_color(text)?.rgbaArray).toEqual(rgba);
	});

	it.each([
		'rgb(256, 0, 0)',
		'rgba(0, 0, 0, 1.5)',
		'hsl(120, 50, 50)',
		'hsl(120, 101%, 50%)',
		'red',
		'#ggg',
		'#12345',
		'# 12345',
		'#-1-2-3',
		'rgb(1.5, 2, 3)',
		'rgb(1, 2)',
		'',
		'<img onerror=x>'
	])('%j is no colour', (text) => {
		expect(parse_color(text)).toBeNull();
	});

	it('keeps the parsed hsl values for hsl input', () => {
		expect(parse_color('hsl(480, 50%, 50%)')!.hsl).toBe('hsl(120, 50%, 50%)');
		expect(parse_hsl_color('hsl(-90, 10%, 20%)')).toEqual({ h: 270, s: 10, l: 20, a: 1 });
	});
});

describe('colour conversions', () => {
	it('converts between forms', () => {
		expect(parse_hex_color('abcd')).toEqual({ r: 170, g: 187, b: 204, a: 221 / 255 });
		expect(parse_rgb_color('rgb(0 128 255)')).toEqual({ r: 0, g: 128, b: 255, a: 1 });
		expect(rgb_to_hsl(255, 0, 0)).toEqual({ h: 0, s: 100, l: 50 });
		expect(rgb_to_hsl(128, 128, 128)).toEqual({ h: 0, s: 0, l: 50 });
		expect(hsl_to_rgb(240, 100, 50)).toEqual({ r: 0, g: 0, b: 255 });
		expect(hsl_to_rgb(0, 0, 100)).toEqual({ r: 255, g: 255, b: 255 });
		expect(rgb_to_hex(255, 0, 127.6)).toBe('#ff0080');
		expect(rgb_to_hex(0, 0, 0, 0.5)).toBe('#00000080');
		expect(rgb_to_hex(0, 0, 0, 1)).toBe('#000000');
	});
});

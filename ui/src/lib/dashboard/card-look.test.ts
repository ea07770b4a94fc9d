import { describe, expect, it } from 'vitest';
import type { BoardClip } from './board-clip';
import {
	card_body_stops,
	card_colors,
	card_header_stops,
	lowest_contrast,
	card_size_class,
	category_class,
	color_chip_is_light,
	contrast_text_colors,
	css_color,
	download_file_name,
	footer_meta,
	mix_hex_colors
} from './card-look';

describe('card_size_class', () => {
	it.each([
		['text', 'x'.repeat(35), 'card-mini'],
		['text', 'x'.repeat(36), 'card-small'],
		['text', 'x'.repeat(109), 'card-small'],
		['text', 'x'.repeat(110), 'card-medium'],
		['text', 'x'.repeat(259), 'card-medium'],
		['text', 'x'.repeat(260), 'card-tall'],
		['text', `   ${'x'.repeat(35)}\n\n  `, 'card-mini'],
		// UTF-16 code units: 18 emoji are 36 units
		['text', '😀'.repeat(18), 'card-small'],
		['image', '__corvane_image__:12', 'card-tall'],
		['color', 'x'.repeat(400), 'card-medium'],
		['code', '', 'card-mini']
	])('%s of %j chars is %s', (category, text, size) => {
		expect(card_size_class(category, text)).toBe(size);
	});
});

describe('colours', () => {
	it.each([
		['#ffd60a', false], // yellow: dark text
		['#000080', true], // navy: white text
		['red', false], // unreadable counts as luminance 1
		['#abc', false],
		['#12', false],
		['#zz0000', false]
	])('%s gives dark=%s', (color, dark) => {
		expect(contrast_text_colors(color).dark).toBe(dark);
	});

	it('mixes and keeps a unreadable colour as it is', () => {
		expect(mix_hex_colors('#ff0000', '#ffffff', 0.72)).toBe('#ff4747');
		expect(mix_hex_colors('#000000', '#ffffff', 2)).toBe('#000000');
		expect(mix_hex_colors('tomato', '#ffffff', 0.5)).toBe('tomato');
	});

	it('takes the header from the space colour and the body from its tint', () => {
		const navy = card_colors('#000080', false);
		expect(navy).toMatchObject({ header: '#000080', headerDark: true, headerText: '#ffffff' });
		expect(navy.dark).toBe(true); // the light tint of navy is still dark enough for white
		expect(card_colors('#ffd60a', true).headerDark).toBe(false);
	});

	it('lets only real colours into styles and keeps class names plain', () => {
		expect(css_color('#2f96e8')).toBe('#2f96e8');
		expect(css_color('red;background:url(x)')).toBe('#6e8466');
		expect(css_color('')).toBe('#6e8466');
		expect(category_class('custom-1 x"><b>')).toBe('cat-custom-1xb');
	});

	it('picks dark ink for light chips over the theme grey', () => {
		expect(color_chip_is_light([255, 255, 0, 1], false)).toBe(true);
		expect(color_chip_is_light([0, 0, 0, 0.1], false)).toBe(true);
		expect(color_chip_is_light([0, 0, 0, 0.1], true)).toBe(false);
	});
});

describe('footer_meta', () => {
	const base: BoardClip = {
		id: 1,
		text: '',
		category: 'text',
		relativeTime: '',
		createdAt: '',
		pinned: false,
		saved: false,
		expiresAt: null
	};
	const inputs = (alpha: number | null, length = 7) => ({
		image_size: () => '2 KB',
		color_alpha: () => alpha,
		length: () => length
	});
	it.each([
		[{ category: 'image' }, inputs(null), 'Image · 2 KB'],
		[{ category: 'color' }, inputs(1), 'Solid colour'],
		[{ category: 'color' }, inputs(0.5), '50% opacity'],
		[{ category: 'color' }, inputs(null, 4), '4 characters'],
		[{ category: 'custom-9' }, inputs(1, 7), '7 characters']
	])('%o', (extra, given, text) => {
		expect(footer_meta({ ...base, ...extra }, given)).toBe(text);
	});
});

describe('download_file_name', () => {
	it.each([
		['My pic!', 42, 'corvane_my_pic__42.png'],
		['Images', 7, 'corvane_images_7.png'],
		['😀', 3, 'corvane____3.png'], // one emoji, two code units
		['', 5, 'corvane_image_5.png'],
		['../etc', 1, 'corvane____etc_1.png']
	])('%j on clip %d', (title, id, name) => {
		expect(download_file_name(title, id)).toBe(name);
	});
});

describe('card text contrast on the painted card', () => {
	// Every built-in space and the palette new spaces take their colours from.
	const spaces = [
		'#9aa2ae',
		'#f59e0b',
		'#badd3c',
		'#e84393',
		'#ff6b7c',
		'#a452c5',
		'#2f96e8',
		'#49bd73',
		'#73bde8',
		'#ff5b63',
		'#ef476f',
		'#8a8f98',
		'#6e8466'
	];
	const cases = spaces.flatMap((color) => [
		[color, 'light'],
		[color, 'dark']
	]);

	it.each(cases)('%s in the %s theme: text 4.5:1, small muted text 3:1', (color, theme) => {
		const dark = theme === 'dark';
		const colors = card_colors(color, dark);
		const body = card_body_stops(color, dark);
		const head = card_header_stops(color);
		const measured = {
			text: lowest_contrast(colors.text, body),
			muted: lowest_contrast(colors.muted, body),
			header: lowest_contrast(colors.headerText, head),
			headerMuted: lowest_contrast(colors.headerMuted, head)
		};
		const low = Object.entries(measured).filter(
			([key, ratio]) => ratio < (key === 'text' || key === 'header' ? 4.5 : 3)
		);
		expect(low.map(([key, ratio]) => `${key} ${ratio.toFixed(2)}`)).toEqual([]);
	});
});

import { describe, expect, it } from 'vitest';
import {
	clip_byte_size,
	clip_view_text,
	format_byte_size,
	is_clip_marker,
	is_image_marker,
	is_image_src,
	is_text_preview_marker,
	text_preview
} from './index';

const IMG = '__corvane_image__:';
const TXT = '__corvane_text__:';

describe('markers and sizes', () => {
	it.each([
		[IMG + '2048', 2048, '2 KB'],
		[IMG + 'x', 0, '0 B'],
		[IMG, 0, '0 B'],
		[IMG + '3145728', 3145728, '3.0 MB'],
		[IMG + '2621440', 2621440, '2.5 MB'],
		[IMG + '12582912', 12582912, '12 MB'],
		[IMG + '1023', 1023, '1023 B'],
		[TXT + '70000:' + 'a'.repeat(16384), 70000, '68 KB'],
		[TXT + 'junk:abc', 0, '0 B'],
		['', 0, '0 B'],
		['abcd', 3, '3 B'],
		['x'.repeat(10 * 1024 * 1024), 7864320, '7.5 MB']
	])('size of case %#', (text, bytes, shown) => {
		expect(clip_byte_size(text)).toBe(bytes);
		expect(format_byte_size(text)).toBe(shown);
	});

	it('tells the markers apart', () => {
		const long = `${TXT}70000:${'b'.repeat(10)}:still preview`;
		expect(is_image_marker(IMG + '5')).toBe(true);
		expect(is_image_marker(long)).toBe(false);
		expect(is_image_marker('')).toBe(false);
		expect(is_text_preview_marker(long)).toBe(true);
		expect(is_clip_marker(long) && is_clip_marker(IMG + '1')).toBe(true);
		expect(is_clip_marker('plain')).toBe(false);
		expect(text_preview(long)).toEqual({ bytes: 70000, preview: 'bbbbbbbbbb:still preview' });
		expect(text_preview('plain')).toBeNull();
		expect(clip_view_text(long)).toBe('bbbbbbbbbb:still preview');
		expect(clip_view_text('<img onerror=alert(1)>')).toBe('<img onerror=alert(1)>');
	});

	it.each([
		['data:image/png;base64,iVBO', true],
		['data:image/jpeg;base64,/9j/', true],
		['data:image/gif;base64,R0lG', true],
		['data:image/webp;base64,UklG', true],
		['data:image/bmp;base64,Qk0=', true],
		['data:image/svg+xml;base64,PHN2Zz4=', false],
		['data:text/html;base64,PGgxPg==', false],
		['DATA:image/png;base64,iVBO', false],
		['https://example.com/a.png', false],
		['data:image/png,raw', false],
		['', false],
		[IMG + '10', false]
	])('image source %j accepted: %s', (src, ok) => {
		expect(is_image_src(src)).toBe(ok);
	});
});

import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import {
	CategoryIcon,
	DownloadIcon,
	ImageCategoryIcon,
	PinIcon,
	QueueIcon,
	SaveIcon,
	TextCategoryIcon,
	TrashIcon
} from './index';

const svg = (c: HTMLElement) => c.querySelector('svg')!;

describe('icons', () => {
	it.each([
		[TextCategoryIcon, 12, '2.1'],
		[TextCategoryIcon, 14, '1.9'],
		[TextCategoryIcon, 16, '1.75'],
		[TextCategoryIcon, '1.2em', '1.75'],
		[ImageCategoryIcon, 12, '1.55'],
		[ImageCategoryIcon, 32, '1.3'],
		[PinIcon, 20, '1.85'],
		[PinIcon, '2rem', '2'],
		[SaveIcon, 12, '2.2'],
		[TrashIcon, 18, '1.65'],
		[DownloadIcon, 14, '1.8'],
		[QueueIcon, 13, '1.85']
	])('%o at size %j draws with width %s', (Icon, size, width) => {
		const { container } = render(Icon, { size });
		expect(svg(container).getAttribute('stroke-width')).toBe(width);
		expect(svg(container).getAttribute('aria-hidden')).toBe('true');
	});

	it('takes a given width, sizes, colours and classes', () => {
		let c = render(TrashIcon, { size: '2em', strokeWidth: 3, color: '#ff0000', class: 'x' }).container;
		expect(svg(c).getAttribute('width')).toBe('2em');
		expect(svg(c).getAttribute('stroke-width')).toBe('3');
		expect(svg(c).getAttribute('stroke')).toBe('#ff0000');
		expect(svg(c).getAttribute('class')).toBe('x');
		c = render(PinIcon, { filled: true }).container;
		expect([svg(c).getAttribute('fill'), svg(c).getAttribute('stroke')]).toEqual(['#ff1744', '#ff1744']);
		c = render(ImageCategoryIcon, { size: 20 }).container;
		expect(svg(c).getAttribute('class')).toContain('image-category-icon');
		expect(svg(c).getAttribute('width')).toBe('20px');
	});

	it.each([
		['an empty save', SaveIcon, {}, ['#ffffff', '#000000']],
		['a filled save', SaveIcon, { filled: true }, ['#000000', '#ffffff']],
		['an empty save in colour', SaveIcon, { color: '#f5f5f7', face: 'none' }, ['none', '#f5f5f7']],
		['a filled save in colour', SaveIcon, { filled: true, color: '#f5f5f7', face: '#1d1b17' }, ['#f5f5f7', '#1d1b17']],
		['an empty pin', PinIcon, {}, ['#ffffff', '#000000']],
		['an empty pin in colour', PinIcon, { color: 'currentColor', face: 'none' }, ['none', 'currentColor']],
		[
			'a filled pin, whatever its colour',
			PinIcon,
			{ filled: true, color: '#f5f5f7', face: 'none' },
			['#ff1744', '#ff1744']
		]
	])('%s: fill and stroke', (_, Icon, props, expected) => {
		const c = render(Icon, props).container;
		expect([svg(c).getAttribute('fill'), svg(c).getAttribute('stroke')]).toEqual(expected);
	});

	it('shows the badge symbol for a category without an icon', () => {
		const c = render(CategoryIcon, { category: 'custom-1', symbol: '★' }).container;
		expect(c.textContent).toBe('★');
		expect(render(CategoryIcon, { category: 'link' }).container.querySelector('svg')).not.toBeNull();
	});
});

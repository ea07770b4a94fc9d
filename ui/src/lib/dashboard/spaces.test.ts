import { describe, expect, it } from 'vitest';
import {
	move_space_chip,
	new_custom_space,
	next_space_name,
	picker_space_ids,
	space_color,
	space_exists,
	space_label,
	space_symbol,
	visible_space_order,
	type SpaceData
} from './spaces';

const data = (extra: Partial<SpaceData> = {}): SpaceData => ({
	labels: { all: 'All', text: 'Text', link: 'Links' },
	colors: { all: '#9aa2ae' },
	symbols: {},
	custom: [],
	hidden: [],
	order: [],
	...extra
});

describe('spaces', () => {
	it('names a new space after the free number', () => {
		const custom = ['Space 2', 'Space 4', 'Work'].map((label, i) => ({ id: `custom-${i}`, label, dot: '#fff' }));
		expect(next_space_name(custom)).toBe('Space 5');
		expect(next_space_name([])).toBe('Space 1');
		expect(new_custom_space('Space 1', 1700000000000, () => 0.99)).toEqual({
			id: 'custom-1700000000000',
			label: 'Space 1',
			dot: '#8a8f98'
		});
	});

	it('resolves labels, colours and symbols with their fallbacks', () => {
		const d = data({
			custom: [{ id: 'custom-1', label: 'Work', dot: '#123456' }],
			symbols: { code: '', image: '🖼️', text: '¶' }
		});
		expect([space_label(d, 'link'), space_label(d, 'custom-1'), space_label(d, 'custom-9')]).toEqual([
			'Links',
			'Work',
			'Text'
		]);
		expect([space_color(d, 'all'), space_color(d, 'custom-1'), space_color(d, 'nope')]).toEqual([
			'#9aa2ae',
			'#123456',
			'#6e8466'
		]);
		expect([
			space_symbol(d, 'code'),
			space_symbol(d, 'image'),
			space_symbol(d, 'text'),
			space_symbol(d, 'custom-1')
		]).toEqual(['{}', 'IMG', '¶', 'T']);
		expect([space_exists(d, 'saved'), space_exists(d, 'custom-1'), space_exists(d, 'custom-2')]).toEqual([
			true,
			true,
			false
		]);
	});

	it('orders chips by the stored order, then definition order, without hidden ones', () => {
		const d = data({
			custom: [{ id: 'custom-1', label: 'Work', dot: '#fff' }],
			hidden: ['code', 'all'],
			order: ['custom-1', 'text', 'gone', 'code']
		});
		const order = visible_space_order(d);
		expect(order).toEqual(['custom-1', 'text', 'all', 'saved', 'image', 'color', 'link', 'email', 'number', 'pinned']);
		expect(move_space_chip(order, 'all', 'custom-1')).toEqual([
			'all',
			'custom-1',
			'text',
			'saved',
			'image',
			'color',
			'link',
			'email',
			'number',
			'pinned'
		]);
		expect(move_space_chip(order, 'custom-1', 'text')?.slice(0, 2)).toEqual(['text', 'custom-1']);
		expect(move_space_chip(order, 'code', 'text')).toBeNull();
		// the picker offers hidden spaces too, never "all"
		expect(picker_space_ids(d)).toContain('code');
		expect(picker_space_ids(d)).not.toContain('all');
	});
});

import { describe, expect, it } from 'vitest';
import { arrow_down, arrow_up, empty_list_text, show_more_label } from './paging';

describe('keyboard paging', () => {
	it('ArrowDown onto the 60th of 100 rows draws 83 and offers the other 17', () => {
		const p = arrow_down({ selectedIndex: 58, pageSize: 60 }, 100);
		expect(p).toEqual({ selectedIndex: 59, pageSize: 83 });
		expect(show_more_label(100, p.pageSize)).toBe('Show more (17 left)');
	});

	it.each([
		['inside the drawn rows', { selectedIndex: 3, pageSize: 60 }, 100, { selectedIndex: 4, pageSize: 60 }],
		['at the last visible row', { selectedIndex: 9, pageSize: 60 }, 10, { selectedIndex: 9, pageSize: 60 }],
		['near the end of a short list', { selectedIndex: 70, pageSize: 72 }, 80, { selectedIndex: 71, pageSize: 80 }],
		['an empty list selects nothing new', { selectedIndex: 0, pageSize: 60 }, 0, { selectedIndex: 0, pageSize: 60 }]
	])('ArrowDown %s', (_, p, count, expected) => {
		expect(arrow_down(p, count)).toEqual(expected);
	});

	it('ArrowUp stops at the first row', () => {
		expect(arrow_up({ selectedIndex: 0, pageSize: 60 }).selectedIndex).toBe(0);
		expect(arrow_up({ selectedIndex: 5, pageSize: 60 }).selectedIndex).toBe(4);
	});

	it('offers nothing more when every row is drawn; the empty text follows the search', () => {
		expect(show_more_label(60, 60)).toBeUndefined();
		expect(empty_list_text('')).toBe('Copy something to get started');
		expect(empty_list_text(' ')).toBe('No matching clips');
	});
});

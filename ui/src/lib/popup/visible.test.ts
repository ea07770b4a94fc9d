import { describe, expect, it } from 'vitest';
import { follow_selection, visible_rows, type ListView } from './visible';
import type { PopupRow } from './rows';

const IMAGE = '__corvane_image__:2048';
const row = (id: number, over: Partial<PopupRow> = {}): PopupRow => ({
	id,
	text: `clip ${id}`,
	category: 'text',
	time: 'just now',
	pinned: false,
	saved: false,
	expiresAt: null,
	...over
});

// Newest first, as the native list answers (pinned first).
const rows: PopupRow[] = [
	row(9, { pinned: true, text: 'Pinned note' }),
	row(8, { category: 'image', text: IMAGE }),
	row(7, { category: 'image', text: IMAGE }),
	row(6, { saved: true, text: 'Saved PNG recipe' }),
	row(5, { expiresAt: 1000, text: 'gone soon' }),
	row(4, { expiresAt: 5000, text: 'later' }),
	row(3, { category: 'link', text: 'https://Example.org' }),
	row(2, { text: 'IMAGE of a cat' }),
	row(1, { category: 'custom-1', text: 'work item' })
];

const titles: Record<number, string> = { 7: 'screenshot png' };
function view(over: Partial<ListView> = {}): ListView {
	return {
		now_s: 1000,
		paused: {},
		filter: 'all',
		search: '',
		title_lower: (r) => (titles[r.id] ?? (r.category === 'image' ? 'Images' : 'Text')).toLowerCase(),
		text_lower: (r) => r.text.toLowerCase(),
		is_image: (r) => r.category === 'image' || r.text.startsWith('__corvane_image__:'),
		order: new Map(rows.map((r, i) => [r.id, i])),
		...over
	};
}
const ids = (v: Partial<ListView>) => visible_rows(rows, view(v)).map((r) => r.id);

describe('visible list', () => {
	it.each([
		['everything not expired', {}, [9, 8, 7, 6, 4, 3, 2, 1]],
		['an expiry at now is gone', { now_s: 999 }, [9, 8, 7, 6, 5, 4, 3, 2, 1]],
		['a paused timer keeps its clip past the expiry', { paused: { '5': 120 } }, [9, 8, 7, 6, 5, 4, 3, 2, 1]],
		['saved', { filter: 'saved' }, [6]],
		['pinned', { filter: 'pinned' }, [9]],
		['a category', { filter: 'image' }, [8, 7]],
		['a custom space', { filter: 'custom-1' }, [1]],
		['"ima" finds every image and the text holding it', { search: 'ima' }, [8, 7, 2]],
		['"png" finds the image titled so, not the others', { search: 'png' }, [7, 6]],
		['the search is lower-cased', { search: 'EXAMPLE' }, [3]],
		['the search is not trimmed', { search: 'item ' }, []],
		['a space matches inner spaces, titles too', { search: ' ' }, [9, 7, 6, 2, 1]],
		['the marker digits are not searched', { search: '2048' }, []],
		['filter and search together', { filter: 'image', search: 'shot' }, [7]],
		['a title counts first', { search: 'text' }, [9, 6, 4, 3, 2, 1]]
	] as [string, Partial<ListView>, number[]][])('%s', (_, v, expected) => {
		expect(ids(v)).toEqual(expected);
	});

	it('orders pinned first, then by the effective order', () => {
		// New clips (not hand-ordered) come first, then the stored order 1, 3, 9, 2.
		const order = new Map([8, 7, 6, 4, 1, 3, 9, 2].map((id, i) => [id, i]));
		expect(ids({ order })).toEqual([9, 8, 7, 6, 4, 1, 3, 2]);
	});

	it('the selection follows its clip, else the first row', () => {
		const v = visible_rows(rows, view());
		expect(follow_selection(v, 3)).toBe(5);
		expect(follow_selection(v, 5)).toBe(0);
		expect(follow_selection(v, undefined)).toBe(0);
	});
});

import { describe, expect, it } from 'vitest';
import type { BoardClip } from './board-clip';
import { create_lower_cache, create_search_memo, filter_clips, show_more_label, type SearchContext } from './filter';

function clip(id: number, text: string, extra: Partial<BoardClip> = {}): BoardClip {
	return {
		id,
		text,
		category: 'text',
		relativeTime: 'just now',
		createdAt: '',
		pinned: false,
		saved: false,
		expiresAt: null,
		...extra
	};
}

const titles: Record<number, string> = { 4: 'Holiday photo' };
const ctx: SearchContext = {
	title: (c) => titles[c.id] ?? (c.category === 'image' ? 'Images' : 'Text'),
	lower: (c) => c.text.toLowerCase()
};

const board = [
	clip(1, 'Hello World'),
	clip(2, 'aGVsbG8gaW1hZ2U=', { category: 'image', text: '__corvane_image__:2048' }),
	clip(3, ' padded ', { saved: true }),
	clip(4, '__corvane_image__:99', { category: 'image', pinned: true }),
	clip(5, 'const x = 1', { category: 'code', saved: true }),
	clip(6, 'data:image/png;base64,QUJDRA==', { category: 'custom-1' })
];

describe('filter_clips', () => {
	it.each([
		['all', '', [1, 2, 3, 4, 5, 6]],
		['saved', '', [3, 5]],
		['pinned', '', [4]],
		['code', '', [5]],
		['custom-1', '', [6]],
		['all', 'WORLD', [1]],
		// image clips match "image" and its parts, and their title, never their data;
		// an image moved to another space is listed as its text and searched so
		['all', 'age', [2, 4, 6]],
		['all', 'holiday', [4]],
		['all', 'qujd', [6]],
		['all', 'ZW1h', []],
		['image', 'image', [2, 4]],
		// the board's query is not trimmed: blanks must be in the text
		['all', ' padded', [3]],
		['all', 'padded  ', []]
	])('space %s, query %j', (space, query, ids) => {
		expect(filter_clips(board, space, query, ctx).map((c) => c.id)).toEqual(ids);
	});

	it('never lower-cases a text twice while it is unchanged', () => {
		let calls = 0;
		const cache = create_lower_cache((c) => {
			calls++;
			return c.text;
		});
		const lower = { title: ctx.title, lower: cache.get };
		for (const q of ['h', 'he', 'hel']) filter_clips(board, 'all', q, lower);
		expect(calls).toBe(4); // the image clips match by "image", not by text
		cache.prune(new Set([1]));
		expect(cache.size).toBe(1);
		filter_clips([{ ...board[0], text: 'changed' }], 'all', 'c', lower);
		expect(calls).toBe(5);
	});
});

describe('the search memo', () => {
	const texts = [clip(1, 'Hello World'), clip(2, 'help'), clip(3, 'yellow'), clip(4, 'other')];

	it('tests only the matches of a query the new one contains, and none for a query seen before', () => {
		const tested: number[] = [];
		const memo = create_search_memo({ title: () => 'Text', lower: (c) => (tested.push(c.id), c.text.toLowerCase()) });
		const run = (query: string, list = texts, titles: unknown = 'v1') => {
			tested.length = 0;
			const ids = memo.matching(list, query, [titles]).map((c) => c.id);
			return [ids, [...tested]];
		};
		expect(run('L')).toEqual([
			[1, 2, 3],
			[1, 2, 3, 4]
		]);
		expect(run('lL')).toEqual([
			[1, 3],
			[1, 2, 3]
		]);
		// "ello" holds "l" and "ll": it narrows from the longer one
		expect(run('ello')).toEqual([
			[1, 3],
			[1, 3]
		]);
		expect(run('yello')).toEqual([[3], [1, 3]]);
		expect(run('l')).toEqual([[1, 2, 3], []]);
		expect(run('')).toEqual([[1, 2, 3, 4], []]);
		// a new list or new titles start afresh
		expect(run('l', [...texts])).toEqual([
			[1, 2, 3],
			[1, 2, 3, 4]
		]);
		const list = [...texts];
		run('l', list);
		expect(run('l', list, 'v2')).toEqual([
			[1, 2, 3],
			[1, 2, 3, 4]
		]);
	});

	it('answers what filter_clips answers', () => {
		const memo = create_search_memo(ctx);
		for (const query of ['a', 'ag', 'age', 'ho', 'holiday', ' padded', 'padded  ', 'WORLD', 'q'])
			expect(memo.matching(board, query, []), query).toEqual(filter_clips(board, 'all', query, ctx));
	});
});

it('labels the paging button', () => {
	expect(show_more_label(12)).toBe('Show more (12 left)');
});

describe('highlighted', async () => {
	const { highlighted } = await import('./clip-text');
	it('marks matches within the first 2,000 characters and keeps the whole text', () => {
		const text = 'ab'.repeat(3000);
		const pieces = highlighted(text, 'a');
		expect(pieces.map((p) => p.text).join('')).toBe(text);
		expect(pieces.filter((p) => p.mark)).toHaveLength(1000);
		expect(highlighted('<b>alt</b>', 'lt')).toEqual([
			{ text: '<b>a', mark: false },
			{ text: 'lt', mark: true },
			{ text: '</b>', mark: false }
		]);
	});
});

import { describe, expect, it } from 'vitest';
import type { BoardClip } from './board-clip';
import { head_decides_page } from './clip-head';

const clip = (id: number, pinned = false): BoardClip => ({
	text: `clip ${id}`,
	category: 'text',
	relativeTime: 'just now',
	createdAt: '2026-01-01 00:00:00',
	id,
	pinned,
	saved: false,
	expiresAt: null
});
// Newest first, as the list comes: ids 10 down to 1, the first `pinned` of them pinned.
const head = (pinned = 0) => Array.from({ length: 10 }, (_, i) => clip(10 - i, i < pinned));

describe('whether the head of the list decides the first page', () => {
	const cases: [string, BoardClip[], number[], number, boolean][] = [
		['a head shorter than asked is the whole list', head().slice(0, 4), [3, 4], 10, true],
		['new clips fill the page', head(), [], 10, true],
		['pinned and new clips fill the page, stored ones come after', head(2), [2, 1], 10, true],
		['only pinned clips: more pinned ones may follow', head(10), [], 10, false],
		[
			'a stored clip on the page: a missing new clip would come before it',
			head(),
			[10, 9, 8, 7, 6, 5, 4, 3],
			10,
			false
		],
		['a stored pinned clip on the page keeps its place', head(2), [10, 9], 10, true]
	];
	it.each(cases)('%s', (_, rows, order, asked, expected) => {
		expect(head_decides_page(rows, order, asked, 5)).toBe(expected);
	});
});

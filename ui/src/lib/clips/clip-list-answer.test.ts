import { describe, expect, it } from 'vitest';
import { merge_changes, read_clips_answer } from './clip-list-answer';

interface Item {
	id: number;
	v: string;
}
const items = (ids: number[], v = 'a') => ids.map((id) => ({ id, v }));
const range = (from: number, to: number) => Array.from({ length: from - to + 1 }, (_, i) => from - i);

describe('merge_changes', () => {
	// Each case: the held list, and the list the store now has; changed is
	// what the store sends (rows not in the held list as they were).
	const cases: [string, Item[], Item[]][] = [
		['a copy in front', items([3, 2, 1]), items([4, 3, 2, 1])],
		['a copy in front at the cap', items(range(2000, 1)), items(range(2001, 2))],
		['a clip pinned to the top', items([5, 4, 3, 2, 1]), [{ id: 3, v: 'pinned' }, ...items([5, 4, 2, 1])]],
		['one deleted in the middle', items([5, 4, 3, 2, 1]), items([5, 4, 2, 1])],
		['one edited in place', items([3, 2, 1]), [...items([3]), { id: 2, v: 'edited' }, ...items([1])]],
		['several new and the rest reversed', items([3, 2, 1]), items([9, 8, 1, 2, 3])],
		['everything gone', items([3, 2, 1]), []],
		['nothing held', [], items([2, 1])]
	];
	it.each(cases)('%s', (_, held, now) => {
		const changed = now.filter((item) => !held.some((h) => h.id === item.id && h.v === item.v));
		const merged = merge_changes(
			held,
			changed,
			now.map((item) => item.id),
			(item) => item.id
		);
		expect(merged).toEqual(now);
		// What did not change is the held object itself.
		for (const item of merged!) {
			const was = held.find((h) => h.id === item.id);
			if (was && was.v === item.v) expect(item).toBe(was);
		}
	});

	it('answers null for an id neither held nor sent', () => {
		expect(merge_changes(items([2, 1]), items([3]), [3, 7, 2, 1], (item) => item.id)).toBeNull();
	});
});

describe('read_clips_answer', () => {
	it.each([
		['a plain list', [[1]], { tuples: [[1]], revision: null, changes: null }],
		['unchanged', { revision: '1.2.3', clips: null }, { tuples: null, revision: '1.2.3', changes: null }],
		[
			'changes',
			{ revision: '1.2.4', clips: null, changed: [[2]], order: [2, 1] },
			{ tuples: null, revision: '1.2.4', changes: { changed: [[2]], order: [2, 1] } }
		],
		['an empty revision', { revision: '', clips: [] }, { tuples: [], revision: null, changes: null }]
	])('%s', (_, answer, read) => {
		expect(read_clips_answer(answer)).toEqual(read);
	});
});

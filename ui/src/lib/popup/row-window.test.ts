import { describe, expect, it } from 'vitest';
import { OVERSCAN, built_range, built_rows, offset_to_show, pool_size } from './row-window';

const list = (n: number) => Array.from({ length: n }, (_, i) => ({ id: 1000 + i }));
const keys = (rows: { key: string }[]) => rows.map((r) => r.key);

describe('built rows', () => {
	const pool = pool_size(400); // 5 rows in view, the overscan either side, one to spare

	it('keys a list that fits the pool by id', () => {
		const rows = built_rows(list(3), built_range(0, 400, 3), pool, []);
		expect(keys(rows)).toEqual(['r1000', 'r1001', 'r1002']);
	});

	it.each([
		['at the top', 0, 0],
		['part way', 4000, 49 - OVERSCAN],
		['at the end', 100 * 80, 100 - pool]
	])('builds the pool from the view %s, its elements in the rows’ order', (_, top, first) => {
		const rows = built_rows(list(100), built_range(top, 400, 100), pool, []);
		expect(rows.map((r) => r.index)).toEqual(Array.from({ length: pool }, (_, i) => first + i));
		expect(keys(rows)).toEqual(Array.from({ length: pool }, (_, i) => `s${i}`));
	});

	it('gives a row in use an element of its own, in the view or far from it', () => {
		const view = built_range(4000, 400, 100);
		const rows = built_rows(list(100), view, pool, [1001, 1000 + view.first + 2]);
		expect(rows[0]).toEqual({ row: { id: 1001 }, index: 1, key: 'r1001' });
		expect(keys(rows).slice(1, 5)).toEqual(['s0', 's1', `r${1000 + view.first + 2}`, 's2']);
		expect(rows.map((r) => r.index)).toEqual([...rows.map((r) => r.index)].sort((a, b) => a - b));
		expect(new Set(keys(rows)).size).toBe(rows.length);
	});
});

describe('offset to show a row', () => {
	it.each([
		['in view', 2, 0, 400, null],
		['above the view', 2, 500, 400, 164],
		['below the view', 10, 0, 400, 4 + 800 + 72 - 400]
	])('%s', (_, index, top, height, want) => {
		expect(offset_to_show(index, top, height)).toBe(want);
	});
});

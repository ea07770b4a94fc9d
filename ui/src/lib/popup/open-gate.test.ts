import { describe, expect, it } from 'vitest';
import { accept_open, new_open_gate, open_number } from './open-gate';

describe('accept_open', () => {
	// Each case: deliveries as [seq or undefined, time ms] and which of them run.
	it.each([
		[
			'one seq three times',
			[
				[1, 0],
				[1, 10],
				[1, 70]
			],
			[true, false, false]
		],
		[
			'a new seq always runs, however soon',
			[
				[1, 0],
				[2, 1]
			],
			[true, true]
		],
		[
			'numberless within 320 ms is a repeat',
			[
				[undefined, 1000],
				[undefined, 1319]
			],
			[true, false]
		],
		[
			'numberless at 320 ms runs',
			[
				[undefined, 1000],
				[undefined, 1320]
			],
			[true, true]
		],
		[
			'numberless right after a numbered open',
			[
				[5, 1000],
				[undefined, 1100],
				[undefined, 1400]
			],
			[true, false, true]
		],
		[
			'a numbered open ignores the time rule',
			[
				[undefined, 1000],
				[3, 1001]
			],
			[true, true]
		],
		['the first numberless open at start runs', [[undefined, 500]], [true]]
	] as [string, [number | undefined, number][], boolean[]][])('%s', (_, deliveries, expected) => {
		const gate = new_open_gate();
		expect(deliveries.map(([seq, t]) => accept_open(gate, seq, t))).toEqual(expected);
	});

	it('reads only finite numbers as open numbers', () => {
		expect([7, 0, '7', null, undefined, NaN, true].map(open_number)).toEqual([
			7,
			0,
			undefined,
			undefined,
			undefined,
			undefined,
			undefined
		]);
	});
});

import { describe, expect, it } from 'vitest';
import { countdown_text, remaining_seconds } from './countdown';
import { pill_text } from './queue-view';
import { action_runs, download_filename } from './row-action-rules';
import { auto_scroll_step, drop_target, past_threshold, reorder } from './drag-math';

describe('queue pills', () => {
	it.each([
		['a'.repeat(25), 'a'.repeat(25)],
		['b'.repeat(30), 'b'.repeat(25) + '...'],
		// The 25th unit opens a surrogate pair: the cut stops before the pair.
		['c'.repeat(24) + '😀tail', 'c'.repeat(24) + '...'],
		['c'.repeat(23) + '😀tail', 'c'.repeat(23) + '😀...'],
		['', '']
	])('%j shows %j', (item, shown) => expect(pill_text(item)).toBe(shown));
});

describe('countdown', () => {
	it.each([
		[0, '0:00'],
		[59, '0:59'],
		[61, '1:01'],
		[3599, '59:59'],
		[3600, '1:00'],
		[7322, '2:02'],
		[-5, '0:00']
	])('%i s reads %s', (s, text) => expect(countdown_text(s)).toBe(text));

	it('a paused timer is frozen; a passed expiry shows none', () => {
		expect(remaining_seconds(90, 1_000, 2_000)).toBe(90);
		expect(remaining_seconds(undefined, 1_060, 1_000)).toBe(60);
		expect(remaining_seconds(undefined, 1_000, 1_000)).toBeNull();
		expect(remaining_seconds(undefined, null, 1_000)).toBeNull();
	});
});

describe('row action rules', () => {
	it('ignores the same action on the same row within 180 ms only', () => {
		const m = { key: '', deadline: 0 };
		const runs = [
			action_runs(m, 'save', 1, 1000),
			action_runs(m, 'save', 1, 1100), // repeat
			action_runs(m, 'save', 2, 1120), // other row
			action_runs(m, 'pin', 2, 1130), // other action
			action_runs(m, 'pin', 2, 1310) // past the window
		];
		expect(runs).toEqual([true, false, true, true, true]);
	});

	it.each([
		['Images', 7, 'corvane_images_7.png'],
		['My Shot 1', 12, 'corvane_my_shot_1_12.png'],
		['../../etc/x', 3, 'corvane_______etc_x_3.png'],
		['<b>é</b>', 4, 'corvane__b____b__4.png'],
		['', 5, 'corvane_image_5.png']
	])('file name of %j (%i)', (title, id, name) => expect(download_filename(title, id)).toBe(name));
});

describe('drag geometry', () => {
	it('starts only past 6 px', () => {
		expect(past_threshold(6, 0)).toBe(false);
		expect(past_threshold(4, 4.5)).toBe(true);
	});

	const boxes = [
		{ id: 1, top: 0, bottom: 64 },
		{ id: 2, top: 72, bottom: 136 },
		{ id: 3, top: 144, bottom: 208 }
	];
	it.each([
		[10, 2, { id: 1, after: false }],
		[120, 1, { id: 2, after: true }],
		[100, 2, null], // over the dragged row itself
		[140, 1, null], // in the gap
		[500, 1, null]
	])('y %i while dragging %i targets %j', (y, dragged, target) => {
		expect(drop_target(boxes, y, dragged)).toEqual(target);
	});

	it.each([
		[100, 0], // middle of a 0..400 list
		[0, -12], // at the top edge
		[30, -3], // 10 px inside the top band
		[39, -2], // 1 px inside: at least 12 x 0.1
		[399, 12],
		[370, 3]
	])('pointer at %i scrolls %i', (y, px) => expect(auto_scroll_step(y, 0, 400)).toBe(px));

	it('reorder moves the dragged id next to the target, or changes nothing', () => {
		expect(reorder([1, 2, 3, 4], 4, 2, false)).toEqual([1, 4, 2, 3]);
		expect(reorder([1, 2, 3, 4], 1, 3, true)).toEqual([2, 3, 1, 4]);
		expect(reorder([1, 2, 3], 1, 2, false)).toBeUndefined(); // already there
		expect(reorder([1, 2, 3], 2, 2, true)).toBeUndefined();
		expect(reorder([1, 2, 3], 9, 2, true)).toBeUndefined();
	});
});

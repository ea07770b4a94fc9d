import { describe, expect, it } from 'vitest';
import { countdown_text, remaining_seconds } from './countdown';
import { pill_text } from './queue-view';
import { action_runs, download_filename } from './row-action-rules';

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

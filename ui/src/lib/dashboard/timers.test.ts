import { describe, expect, it } from 'vitest';
import {
	DIAL_STEPS,
	angle_of_minutes,
	countdown_text,
	dial_ends_text,
	dial_face,
	dial_open_minutes,
	dial_value_text,
	index_at_angle,
	menu_remaining_text,
	ring_labels,
	rubber_band,
	timer_remaining,
	wheel_move
} from './timers';

describe('dial steps', () => {
	it('has 53 steps of 6 degrees from off to 24 hours', () => {
		expect(DIAL_STEPS).toHaveLength(53);
		expect([
			DIAL_STEPS[0],
			DIAL_STEPS[15],
			DIAL_STEPS[16],
			DIAL_STEPS[24],
			DIAL_STEPS[34],
			DIAL_STEPS[35],
			DIAL_STEPS[52]
		]).toEqual([0, 15, 20, 60, 360, 420, 1440]);
		expect(ring_labels().map((l) => l.text)).toEqual([
			'off',
			'5m',
			'10m',
			'15m',
			'30m',
			'45m',
			'1h',
			'3h',
			'6h',
			'12h',
			'18h',
			'24h'
		]);
	});

	it.each([
		// 125 minutes left: the face shows 2:05, saving snaps to 120
		[125, '2:05', 'HR  MIN', 120],
		[20 / 60, '1', 'MINUTE', 1],
		[0, 'Off', 'NO TIMER', 0],
		[45, '45', 'MINUTES', 45],
		[60, '1', 'HOUR', 60],
		[1440, '24', 'HOURS', 1440],
		[2000, '33:20', 'HR  MIN', 1440]
	])('opened on %d minutes', (minutes, big, unit, saved) => {
		const shown = minutes > 0 ? dial_open_minutes(minutes * 60) : 0;
		expect(dial_face(shown)).toEqual({ big, unit });
		expect(DIAL_STEPS[index_at_angle(angle_of_minutes(shown))]).toBe(saved);
	});

	it('opens on 5 minutes without a timer and speaks its value', () => {
		expect(dial_open_minutes(0)).toBe(5);
		expect(dial_value_text(0)).toBe('Off');
		expect(dial_value_text(125)).toBe('2:05 HR  MIN');
	});

	it('gives way past its ends, at most 14 degrees', () => {
		expect(rubber_band(100)).toBe(100);
		expect(rubber_band(-10)).toBeCloseTo(-Math.sqrt(22));
		expect(rubber_band(312 + 1000)).toBe(326);
		expect(index_at_angle(-30)).toBe(0);
		expect(index_at_angle(400)).toBe(52);
	});

	it.each([
		[0, 0, -3, { kind: 'step', by: 1 }], // line mode, turning up
		[0, 100, 0, { kind: 'step', by: -1 }], // notched wheel in pixels
		[0, -53, 0, { kind: 'step', by: 1 }],
		[0, 10, 0, { kind: 'free', degrees: -2.2 }], // touchpad
		[0, 60.5, 0, { kind: 'free', degrees: -0.22 * 60.5 }],
		[-4, 2, 0, { kind: 'free', degrees: 0.88 }],
		[0, 0, 0, null]
	])('wheel dx %d dy %d mode %d', (dx, dy, mode, move) => {
		const m = mode === 0 ? [dx, dy, 0] : [0, mode, 1];
		expect(wheel_move(m[0], m[1], m[2])).toEqual(move);
	});

	it('says when the clip goes', () => {
		const now = new Date(2026, 0, 5, 22, 30);
		expect(dial_ends_text(0, now)).toBe('Clip stays until you delete it');
		expect(dial_ends_text(35, now)).toBe('Disappears at 23:05');
		expect(dial_ends_text(120, now)).toBe('Disappears tomorrow at 0:30');
	});
});

describe('remaining time', () => {
	it.each([
		[{ id: 1, expiresAt: 1100 }, {}, 100],
		[{ id: 1, expiresAt: 900 }, {}, 0],
		[{ id: 1, expiresAt: null }, {}, 0],
		[{ id: 1, expiresAt: 1000 + 2_592_000 + 50 }, { '1': 50 }, 50],
		[{ id: 1, expiresAt: null }, { '1': 0 }, 0]
	])('%o paused %o', (clip, paused, left) => {
		expect(timer_remaining(clip, paused, 1000)).toBe(left);
	});

	it.each([
		[0, '00:00', '0:00'],
		[59, '00:59', '0:59'],
		[3599, '59:59', '59:59'],
		[3600 + 5 * 60 + 9, '1:05:09', '1h 05m 09s'],
		[86400, '24:00:00', '24h 00m 00s']
	])('%d s reads %s on the island and %s in the menu', (secs, island, menu) => {
		expect(countdown_text(secs)).toBe(island);
		expect(menu_remaining_text(secs)).toBe(menu);
	});
});

import { afterEach, describe, expect, it } from 'vitest';
import { relative_time } from './index';

const now = Date.UTC(2026, 11, 16, 12, 0, 0);
const relative_time_of = (iso: string) => {
	const then = Date.parse(iso);
	return Number.isNaN(then) ? '' : new Intl.DateTimeFormat().format(then);
};

describe('relative_time', () => {
	it.each([
		['2026-12-16 12:00:00', 'just now'],
		['2026-12-16 11:59:01', 'just now'],
		['2026-12-16 12:05:00', 'just now'], // from the future
		['2026-12-16 11:59:00', '1m ago'],
		['2026-12-16 11:00:01', '59m ago'],
		['2026-12-16 11:00:00', '1h ago'],
		['2026-12-15 12:00:01', '23h ago'],
		['2026-12-15 12:00:00', '12/15/2026'],
		['2025-01-02 03:04:05', '1/2/2025'],
		['2026-12-16T11:00:00Z', '1h ago'],
		[' 2026-12-16 11:00:00', '1h ago'],
		['2024-02-29 12:00:00', '2/29/2024'],
		// Not real dates: read as the engine reads them.
		['2026-02-30 12:00:00', relative_time_of('2026-02-30T12:00:00Z')],
		['2026-13-01 00:00:00', ''],
		['not a date', ''],
		['', '']
	])('%j is %j', (created_at, text) => {
		expect(relative_time(created_at, now)).toBe(text);
	});
});

describe('relative_time across a change of time zone', () => {
	const zone = process.env.TZ;
	afterEach(() => {
		if (zone === undefined) delete process.env.TZ;
		else process.env.TZ = zone;
	});

	// 23:30 UTC is already the next day in Tokyo.
	const created_at = '2026-12-10 23:30:00';
	const date_in = (timeZone: string) =>
		new Intl.DateTimeFormat(undefined, { timeZone }).format(Date.parse('2026-12-10T23:30:00Z'));

	it('gives the date of the zone the program runs in now, within a second of the change', () => {
		process.env.TZ = 'UTC';
		expect(relative_time(created_at, now)).toBe(date_in('UTC'));
		process.env.TZ = 'Asia/Tokyo';
		expect(date_in('Asia/Tokyo')).not.toBe(date_in('UTC'));
		expect(relative_time(created_at, now + 1000)).toBe(date_in('Asia/Tokyo'));
		process.env.TZ = 'UTC';
		expect(relative_time(created_at, now + 2000)).toBe(date_in('UTC'));
	});
});

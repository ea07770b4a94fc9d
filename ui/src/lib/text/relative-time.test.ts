import { describe, expect, it } from 'vitest';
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

// How long ago a clip was made, from the store's UTC date-time text.

let date_format: Intl.DateTimeFormat | undefined;

/** Milliseconds since 1970 of a store date-time ("2026-12-16 09:58:50", UTC); NaN when unreadable. */
export function parse_store_time(created_at: string): number {
	const text = created_at.trim().replace(' ', 'T');
	return Date.parse(/[zZ]$|[+-]\d\d:\d\d$/.test(text) ? text : `${text}Z`);
}

/**
 * "just now" under a minute (a time in the future too), then whole minutes
 * ("5m ago") and hours ("3h ago"), else the date in the user's format; an
 * unreadable date gives "".
 */
export function relative_time(created_at: string, now: number = Date.now()): string {
	const then = parse_store_time(created_at);
	if (Number.isNaN(then)) return '';
	const seconds = Math.floor((now - then) / 1000);
	if (seconds < 60) return 'just now';
	if (seconds < 3600) return `${Math.floor(seconds / 60)}m ago`;
	if (seconds < 86400) return `${Math.floor(seconds / 3600)}h ago`;
	date_format ??= new Intl.DateTimeFormat();
	return date_format.format(then);
}

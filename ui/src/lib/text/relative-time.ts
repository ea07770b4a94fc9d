// How long ago a clip was made, from the store's UTC date-time text.

// Every page works out the time of every listed clip at each reload: the
// texts and the common date form are read without making a string.
const MINUTES = Array.from({ length: 60 }, (_, n) => `${n}m ago`);
const HOURS = Array.from({ length: 24 }, (_, n) => `${n}h ago`);
const DATES_KEPT = 4096;

// Date texts by instant, made in one time zone and locale. The page lives as
// long as the program, and the user may move to another zone meanwhile: the
// zone is looked at again (which costs a formatter) at most once a second of
// the clock the texts are made for, and a new zone starts the texts anew.
const ZONE_LOOK_MS = 1000;
let date_format: Intl.DateTimeFormat | undefined;
let zone = '';
let zone_seen_at = -Infinity;
const dates = new Map<number, string>();

function zone_of(format: Intl.DateTimeFormat): string {
	const { timeZone, locale } = format.resolvedOptions();
	return `${timeZone} ${locale}`;
}

function current_date_format(now: number): Intl.DateTimeFormat {
	if (date_format && Math.abs(now - zone_seen_at) < ZONE_LOOK_MS) return date_format;
	zone_seen_at = now;
	const fresh = new Intl.DateTimeFormat();
	const fresh_zone = zone_of(fresh);
	if (!date_format || fresh_zone !== zone) {
		date_format = fresh;
		zone = fresh_zone;
		dates.clear();
	}
	return date_format;
}
const DAYS_IN_MONTH = [31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

function digits(text: string, from: number, count: number): number {
	let value = 0;
	for (let i = from; i < from + count; i++) {
		const d = text.charCodeAt(i) - 48;
		if (d < 0 || d > 9) return NaN;
		value = value * 10 + d;
	}
	return value;
}

/** The store's own form "YYYY-MM-DD HH:MM:SS" of a real date; NaN for any other text. */
function parse_plain(text: string): number {
	if (
		text.length !== 19 ||
		text[4] !== '-' ||
		text[7] !== '-' ||
		text[10] !== ' ' ||
		text[13] !== ':' ||
		text[16] !== ':'
	)
		return NaN;
	const y = digits(text, 0, 4);
	const mo = digits(text, 5, 2);
	const d = digits(text, 8, 2);
	const h = digits(text, 11, 2);
	const mi = digits(text, 14, 2);
	const s = digits(text, 17, 2);
	const leap = y % 4 === 0 && (y % 100 !== 0 || y % 400 === 0);
	if (!(mo >= 1 && mo <= 12 && d >= 1 && d <= (mo === 2 && !leap ? 28 : DAYS_IN_MONTH[mo - 1]))) return NaN;
	if (!(h <= 23 && mi <= 59 && s <= 59)) return NaN;
	return Date.UTC(y, mo - 1, d, h, mi, s);
}

/** Milliseconds since 1970 of a store date-time ("2026-12-16 09:58:50", UTC); NaN when unreadable. */
export function parse_store_time(created_at: string): number {
	const plain = parse_plain(created_at);
	if (!Number.isNaN(plain)) return plain;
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
	if (seconds < 3600) return MINUTES[Math.floor(seconds / 60)];
	if (seconds < 86400) return HOURS[Math.floor(seconds / 3600)];
	const format = current_date_format(now);
	let date = dates.get(then);
	if (date === undefined) {
		date = format.format(then);
		if (dates.size >= DATES_KEPT) dates.clear();
		dates.set(then, date);
	}
	return date;
}

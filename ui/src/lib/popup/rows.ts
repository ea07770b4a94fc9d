// The popup's clip records, built from the `get_clips` answer.

import { merge_changes, type ClipChanges } from '$lib/clips';

export interface PopupRow {
	/** The content, or a marker standing for it (image, large-text preview). */
	text: string;
	category: string;
	/** Relative time text, computed at load. */
	time: string;
	id: number;
	pinned: boolean;
	saved: boolean;
	/** Unix seconds, or null without a timer. */
	expiresAt: number | null;
}

/** The rows one `get_clips` answer made, with the store's revision it was
 * read at. */
export interface ListedRows {
	revision: string;
	rows: PopupRow[];
}

export { read_clips_answer } from '$lib/clips';

// Each row's creation time as the store wrote it, from which its time text
// is made again (kept beside the row, which the page shows as it is).
const created_at = new WeakMap<PopupRow, string>();

/** Turns the answer's tuples into rows; malformed entries are left out. */
export function to_popup_rows(answer: unknown, time_of: (created_at: string) => string): PopupRow[] {
	if (!Array.isArray(answer)) return [];
	const rows: PopupRow[] = [];
	for (const t of answer) {
		if (!Array.isArray(t) || typeof t[0] !== 'string' || !Number.isSafeInteger(t[3])) continue;
		const at = typeof t[2] === 'string' ? t[2] : '';
		const row: PopupRow = {
			text: t[0],
			category: typeof t[1] === 'string' ? t[1] : 'text',
			time: time_of(at),
			id: t[3],
			pinned: t[4] === 1,
			saved: t[5] === 1,
			expiresAt: typeof t[6] === 'number' && Number.isFinite(t[6]) ? t[6] : null
		};
		created_at.set(row, at);
		rows.push(row);
	}
	return rows;
}

/** `row` with `change`, keeping its creation time. */
export function changed_row(row: PopupRow, change: Partial<PopupRow>): PopupRow {
	const next = { ...row, ...change };
	const at = created_at.get(row);
	if (at !== undefined) created_at.set(next, at);
	return next;
}

/** `rows` with their time texts made again from their creation times; the
 * same array when no text changed, else a copy in which only the changed rows
 * are new. */
export function with_fresh_times(rows: PopupRow[], time_of: (created_at: string) => string): PopupRow[] {
	let out: PopupRow[] | null = null;
	for (let i = 0; i < rows.length; i++) {
		const time = time_of(created_at.get(rows[i]) ?? '');
		if (time === rows[i].time) continue;
		out ??= rows.slice();
		out[i] = changed_row(rows[i], { time });
	}
	return out ?? rows;
}

/** The rows `held` becomes with `changes`, their times made fresh; null when
 * the order names a clip that is neither held nor sent (the whole list is
 * read then). Rows that did not change stay the same objects. */
export function apply_changes(
	held: ListedRows,
	changes: ClipChanges,
	time_of: (created_at: string) => string
): PopupRow[] | null {
	const sent = to_popup_rows(changes.changed, time_of);
	const merged = merge_changes(held.rows, sent, changes.order, (row) => row.id);
	return merged && with_fresh_times(merged, time_of);
}

export function same_rows(a: readonly PopupRow[], b: readonly PopupRow[]): boolean {
	if (a.length !== b.length) return false;
	for (let i = 0; i < a.length; i++) {
		const x = a[i];
		const y = b[i];
		if (
			x.id !== y.id ||
			x.text !== y.text ||
			x.category !== y.category ||
			x.time !== y.time ||
			x.pinned !== y.pinned ||
			x.saved !== y.saved ||
			x.expiresAt !== y.expiresAt
		)
			return false;
	}
	return true;
}

export const is_expired = (row: PopupRow, now_s: number): boolean => row.expiresAt !== null && row.expiresAt <= now_s;

/** Paused timers by clip id (the remaining seconds, frozen). */
export type PausedTimers = Readonly<Record<string, number>>;

/** The row's time ran out, and its timer is not paused: a paused timer
 * counts nothing down, so its clip stays whatever its stored expiry says. */
export const runs_out = (row: PopupRow, now_s: number, paused: PausedTimers): boolean =>
	is_expired(row, now_s) && !(String(row.id) in paused);

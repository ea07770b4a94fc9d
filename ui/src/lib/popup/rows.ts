// The popup's clip records, built from the `get_clips` answer.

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

/** Turns the answer's tuples into rows; malformed entries are left out. */
export function to_popup_rows(answer: unknown, time_of: (created_at: string) => string): PopupRow[] {
	if (!Array.isArray(answer)) return [];
	const rows: PopupRow[] = [];
	for (const t of answer) {
		if (!Array.isArray(t) || typeof t[0] !== 'string' || !Number.isSafeInteger(t[3])) continue;
		rows.push({
			text: t[0],
			category: typeof t[1] === 'string' ? t[1] : 'text',
			time: time_of(typeof t[2] === 'string' ? t[2] : ''),
			id: t[3],
			pinned: t[4] === 1,
			saved: t[5] === 1,
			expiresAt: typeof t[6] === 'number' && Number.isFinite(t[6]) ? t[6] : null
		});
	}
	return rows;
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

export const is_expired = (row: PopupRow, now_s: number): boolean =>
	row.expiresAt !== null && row.expiresAt <= now_s;

// The board's clip model: one entry per row of the clip list.

/** A row of `get_clips`: content, category, created_at, id, pinned, saved, expires_at. */
export type ClipRow = [string, string, string, number, number, number, number | null];

export interface BoardClip {
	/** The clip text, or a marker standing for content the list does not carry. */
	text: string;
	category: string;
	relativeTime: string;
	/** The store's UTC date-time text, kept to refresh the relative time. */
	createdAt: string;
	id: number;
	pinned: boolean;
	saved: boolean;
	/** Unix seconds, or null for a clip that never expires. */
	expiresAt: number | null;
}

export function to_board_clip(row: ClipRow, relative_time: (created_at: string) => string): BoardClip {
	const [text, category, created_at, id, pinned, saved, expires_at] = row;
	return {
		text,
		category,
		relativeTime: relative_time(created_at),
		createdAt: created_at,
		id,
		pinned: pinned === 1,
		saved: saved === 1,
		expiresAt: typeof expires_at === 'number' ? expires_at : null
	};
}

/** True when `row` with the time text `relativeTime` would make a record equal to `clip`. */
export function clip_of_row(clip: BoardClip, row: ClipRow, relativeTime: string): boolean {
	return (
		clip.id === row[3] &&
		clip.text === row[0] &&
		clip.category === row[1] &&
		clip.createdAt === row[2] &&
		clip.relativeTime === relativeTime &&
		clip.pinned === (row[4] === 1) &&
		clip.saved === (row[5] === 1) &&
		clip.expiresAt === (typeof row[6] === 'number' ? row[6] : null)
	);
}

export function same_clip(a: BoardClip, b: BoardClip): boolean {
	return (
		a.id === b.id &&
		a.text === b.text &&
		a.category === b.category &&
		a.relativeTime === b.relativeTime &&
		a.pinned === b.pinned &&
		a.saved === b.saved &&
		a.expiresAt === b.expiresAt
	);
}

/** True when replacing `current` by `next` would change nothing on the board. */
export function same_clip_list(current: readonly BoardClip[], next: readonly BoardClip[]): boolean {
	if (current.length !== next.length) return false;
	for (let i = 0; i < next.length; i++) if (!same_clip(current[i], next[i])) return false;
	return true;
}

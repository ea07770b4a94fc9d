// The hover panel's four cards: the most recent clips, with up to two timed
// clips from outside them taking the last places.

export interface NotchRecent {
	id: number;
	category: string;
	preview: string;
	pinned: boolean;
	position: number;
}

export interface NotchTimer {
	id: number;
	category: string;
	preview: string;
	expiresAt: number;
	position: number;
}

export function panel_cards(recents: NotchRecent[], timers: NotchTimer[]): NotchRecent[] {
	const shown = new Set(recents.map((r) => r.id));
	const outside = timers.filter((t) => !shown.has(t.id)).slice(0, 2);
	const cards = [...recents];
	outside.forEach((t, i) => {
		const at = recents.length - outside.length + i;
		if (at < 0) return;
		cards[at] = { id: t.id, category: t.category, preview: t.preview, pinned: false, position: t.position };
	});
	return cards;
}

/** Whole seconds left, never below 0. */
export const remaining_seconds = (expiresAt: number, clockMs: number) =>
	Math.max(0, Math.ceil(expiresAt - clockMs / 1000));

/** The part of its life a timer has left, 0 to 1. */
export const life_fraction = (expiresAt: number, clockMs: number, total = 1) =>
	Math.min(1, Math.max(0, (expiresAt - clockMs / 1000) / total));

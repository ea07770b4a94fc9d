// The visible list: expiry (paused timers aside), filter, search and order
// over the loaded rows.

import { runs_out, type PausedTimers, type PopupRow } from './rows';

export interface ListView {
	now_s: number;
	/** Paused timers: their clips stay listed whatever their expiry. */
	paused: PausedTimers;
	filter: string;
	/** The search text as typed; matched lower-cased, untrimmed. */
	search: string;
	/** The lower-cased display title of a row. */
	title_lower(row: PopupRow): string;
	/** The lower-cased searchable text of a text row (cached per load by the caller). */
	text_lower(row: PopupRow): string;
	is_image(row: PopupRow): boolean;
	/** Position of each id in the effective order. */
	order: ReadonlyMap<number, number>;
}

export function matches_filter(row: PopupRow, filter: string): boolean {
	if (filter === 'all') return true;
	if (filter === 'saved') return row.saved;
	if (filter === 'pinned') return row.pinned;
	return row.category === filter;
}

export function matches_search(row: PopupRow, q: string, view: ListView): boolean {
	if (q === '') return true;
	if (view.title_lower(row).includes(q)) return true;
	if (view.is_image(row)) return 'image'.includes(q);
	return view.text_lower(row).includes(q);
}

export function visible_rows(rows: readonly PopupRow[], view: ListView): PopupRow[] {
	const q = view.search.toLowerCase();
	const kept = rows.filter(
		(r) => !runs_out(r, view.now_s, view.paused) && matches_filter(r, view.filter) && matches_search(r, q, view)
	);
	const pos = (r: PopupRow) => view.order.get(r.id) ?? Number.MAX_SAFE_INTEGER;
	return kept.sort((a, b) => Number(b.pinned) - Number(a.pinned) || pos(a) - pos(b));
}

/** Where the clip of `id` sits in a new visible list, 0 when it is gone. */
export function follow_selection(visible: readonly PopupRow[], id: number | undefined): number {
	if (id === undefined) return 0;
	const at = visible.findIndex((r) => r.id === id);
	return at < 0 ? 0 : at;
}

// The list derived from the loaded rows: effective order, visible and drawn rows.

import { display_title } from './categories';
import type { SharedHelpers } from './context';
import type { PopupState } from './page-state.svelte';
import type { PopupRow } from './rows';
import { visible_rows } from './visible';

/** Rows draw at most this much of their text. */
export const DRAWN_TEXT_LIMIT = 500;

/** `previous` when `next` holds the same items in the same order, else `next`. */
function same_items<T>(previous: T[], next: T[]): T[] {
	if (previous.length !== next.length) return next;
	for (let i = 0; i < next.length; i++) if (previous[i] !== next[i]) return next;
	return previous;
}

export class ListModel {
	#s: PopupState;
	#shared: SharedHelpers;
	// Lower-cased search text per row object; rows are replaced only when they change.
	#lower = new WeakMap<PopupRow, string>();

	constructor(s: PopupState, shared: SharedHelpers) {
		this.#s = s;
		this.#shared = shared;
	}

	readonly effectiveOrder = $derived.by(() =>
		this.#shared.effective_order(
			this.#s.rows.map((r) => r.id),
			this.#s.priority
		)
	);

	readonly #positions = $derived(new Map(this.effectiveOrder.map((id, i) => [id, i])));

	// Lower-cased titles per id, made again only when rows, titles or
	// categories change: a keystroke then compares ready strings and reads no
	// per-row state.
	readonly #titlesLower = $derived.by(() => {
		const m = new Map<number, string>();
		for (const r of this.#s.rows) m.set(r.id, this.title_of(r).toLowerCase());
		return m;
	});

	// The last lists answered: a recomputation that yields the same rows in
	// the same order answers the old array, so the drawn list is not rebuilt.
	#lastVisible: PopupRow[] = [];
	#lastDrawn: PopupRow[] = [];

	readonly visible = $derived.by(() => {
		const next = visible_rows(this.#s.rows, {
			now_s: Math.floor(Date.now() / 1000),
			paused: this.#s.pausedTimers,
			filter: this.#s.filter,
			search: this.#s.searchText,
			title_lower: (r) => this.#titlesLower.get(r.id) ?? this.title_of(r).toLowerCase(),
			text_lower: (r) => this.#text_lower(r),
			is_image: (r) => this.is_image(r),
			order: this.#positions
		});
		return (this.#lastVisible = same_items(this.#lastVisible, next));
	});

	readonly drawn = $derived.by(() => {
		const next = this.visible.slice(0, this.#s.pageSize);
		return (this.#lastDrawn = same_items(this.#lastDrawn, next));
	});

	title_of(row: { id: number; category: string }): string {
		return display_title(this.#s.categories, this.#s.titles, row);
	}

	is_image(row: PopupRow): boolean {
		return row.category === 'image' || this.#shared.is_image_marker(row.text);
	}

	/** The first part of the row's text that a row draws. */
	line_of(row: PopupRow): string {
		return this.#shared.shown_text(row.text).slice(0, DRAWN_TEXT_LIMIT);
	}

	#text_lower(row: PopupRow): string {
		let lower = this.#lower.get(row);
		if (lower === undefined) {
			lower = this.#shared.shown_text(row.text).toLowerCase();
			this.#lower.set(row, lower);
		}
		return lower;
	}
}

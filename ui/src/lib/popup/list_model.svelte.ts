// The list derived from the loaded rows: effective order, visible and drawn rows.

import { display_title } from './categories';
import type { SharedHelpers } from './context';
import type { PopupState } from './page_state.svelte';
import type { PopupRow } from './rows';
import { visible_rows } from './visible';

/** Rows draw at most this much of their text. */
export const DRAWN_TEXT_LIMIT = 500;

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

	readonly visible = $derived.by(() =>
		visible_rows(this.#s.rows, {
			now_s: Math.floor(Date.now() / 1000),
			filter: this.#s.filter,
			search: this.#s.searchText,
			title_of: (r) => this.title_of(r),
			text_lower: (r) => this.#text_lower(r),
			is_image: (r) => this.is_image(r),
			order: this.#positions
		})
	);

	readonly drawn = $derived.by(() => this.visible.slice(0, this.#s.pageSize));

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

// Which of the board's cards are built: those within about a screen of the
// visible part of the board. The others are empty slots of the same size, so
// a long board lays out cheaply and holds no text or pictures it does not
// show. A built card is let go only once it is well past the near band, so
// scrolling back and forth does not build the same cards again and again.
//
// Every slot's size follows from its card's size class, so where the slots
// stand is worked out here rather than read from the layout: only the
// board's size (on a resize) and its scroll position (on a scroll) are read.
// A search thus decides its built cards before it draws, in one layout.

import { CARD_BOXES, type CardSize } from './card-look';

/** Cards this far above or below the visible board are built. */
export const BUILD_MARGIN_PX = 600;
/** Built cards farther off than this are let go. */
export const RELEASE_MARGIN_PX = 1500;

/** The board's inner margins and the gaps between its slots (px). */
export const BOARD_PADDING = { top: 16, sides: 14, bottom: 24 } as const;
export const BOARD_GAP = { row: 16, column: 4 } as const;
/** A slot holds its card with 6 px on both sides and 28 px above it for the card's clip. */
export const SLOT_SIDE = 6;
export const SLOT_ABOVE = 28;

/** Slots `first` to `last` of the board's order; empty when `last < first`. */
export interface Band {
	first: number;
	last: number;
}

export interface Span {
	top: number;
	bottom: number;
}

/** The board's visible part: its scroll offset and its inner size (without a scroll bar). */
export interface BoardView {
	scroll_top: number;
	/** Width inside the side margins; 0 while the board has not been measured. */
	content_width: number;
	height: number;
}

/**
 * Where each slot of a wrapping row of slots stands, from the board's top:
 * a slot goes on the row while it fits beside the ones before it, and each
 * row is as tall as its tallest slot (they all stretch to it).
 */
export function slot_spans(sizes: readonly CardSize[], content_width: number): Span[] {
	const spans: Span[] = new Array(sizes.length);
	let row_top = BOARD_PADDING.top;
	let row_height = 0;
	let row_start = 0;
	let x = 0;
	const close_row = (end: number) => {
		for (let i = row_start; i < end; i++) spans[i] = { top: row_top, bottom: row_top + row_height };
	};
	for (let i = 0; i < sizes.length; i++) {
		const box = CARD_BOXES[sizes[i]];
		const width = box.width + 2 * SLOT_SIDE;
		const height = box.height + SLOT_ABOVE;
		if (i > row_start && x + BOARD_GAP.column + width > content_width) {
			close_row(i);
			row_top += row_height + BOARD_GAP.row;
			row_start = i;
			row_height = 0;
			x = 0;
		}
		x += (i > row_start ? BOARD_GAP.column : 0) + width;
		row_height = Math.max(row_height, height);
	}
	close_row(sizes.length);
	return spans;
}

/**
 * The slots that reach into `view` widened by `margin` on both sides. Slots
 * run in rows from the top, so tops and bottoms never decrease from one slot
 * to the next: two binary searches find the ends.
 */
export function slots_near(count: number, span_of: (index: number) => Span, view: Span, margin: number): Band {
	const top = view.top - margin;
	const bottom = view.bottom + margin;
	let lo = 0;
	let hi = count;
	while (lo < hi) {
		const mid = (lo + hi) >> 1;
		if (span_of(mid).bottom > top) hi = mid;
		else lo = mid + 1;
	}
	const first = lo;
	hi = count;
	while (lo < hi) {
		const mid = (lo + hi) >> 1;
		if (span_of(mid).top < bottom) lo = mid + 1;
		else hi = mid;
	}
	return { first, last: lo - 1 };
}

/** The board's built cards, decided from the shown cards' ids and sizes and the board's view. */
export class CardWindow {
	// By clip id, not by place: a card that moves on the board (a new clip
	// came in before it) stays built rather than being built again.
	#built = new Set<number>();

	/**
	 * The cards to build now; the cards built before stay while within the
	 * release band. An unmeasured board builds every card.
	 */
	decide(ids: readonly number[], sizes: readonly CardSize[], view: BoardView): ReadonlySet<number> {
		// Not kept: once measured, the cards far off go at once.
		if (view.content_width <= 0) return new Set(ids);
		const spans = slot_spans(sizes, view.content_width);
		const span_of = (i: number) => spans[i];
		const seen = { top: view.scroll_top, bottom: view.scroll_top + view.height };
		const build = slots_near(ids.length, span_of, seen, BUILD_MARGIN_PX);
		const release = slots_near(ids.length, span_of, seen, RELEASE_MARGIN_PX);
		const built = this.#built;
		const next = new Set<number>();
		for (let i = build.first; i <= build.last; i++) next.add(ids[i]);
		for (let i = release.first; i <= release.last; i++) if (built.has(ids[i])) next.add(ids[i]);
		if (next.size !== built.size || [...next].some((id) => !built.has(id))) this.#built = next;
		return this.#built;
	}
}

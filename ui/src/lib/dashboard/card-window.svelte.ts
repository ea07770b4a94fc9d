// Which of the board's cards are built: those within about a screen of the
// visible part of the board. The others are empty slots of the same size, so
// a long board lays out cheaply and holds no text or pictures it does not
// show. A built card is let go only once it is well past the near band, so
// scrolling back and forth does not build the same cards again and again.

/** Cards this far above or below the visible board are built. */
export const BUILD_MARGIN_PX = 600;
/** Built cards farther off than this are let go. */
export const RELEASE_MARGIN_PX = 1500;

/** Slots `first` to `last` of the board's order; empty when `last < first`. */
export interface Band {
	first: number;
	last: number;
}

interface Span {
	top: number;
	bottom: number;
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

/** The board's built cards, measured from its slots (elements in board order, each with its `data-id`). */
export function create_card_window() {
	// By clip id, not by place: a card that moves on the board (a new clip
	// came in before it) stays built rather than being built again.
	let built = $state.raw(new Set<number>());

	return {
		/** Whether the card of clip `id` is built. */
		built: (id: number) => built.has(id),
		/** Measures the slots under `root` against its visible part; one layout at most. */
		measure(root: HTMLElement, slots: ArrayLike<HTMLElement>): void {
			const view = root.getBoundingClientRect();
			const spans = new Map<number, Span>();
			const span_of = (i: number) => {
				let span = spans.get(i);
				if (!span) {
					const box = slots[i].getBoundingClientRect();
					span = { top: box.top, bottom: box.bottom };
					spans.set(i, span);
				}
				return span;
			};
			const id_of = (i: number) => Number(slots[i].dataset.id);
			const build = slots_near(slots.length, span_of, view, BUILD_MARGIN_PX);
			const release = slots_near(slots.length, span_of, view, RELEASE_MARGIN_PX);
			const next = new Set<number>();
			for (let i = build.first; i <= build.last; i++) next.add(id_of(i));
			for (let i = release.first; i <= release.last; i++) if (built.has(id_of(i))) next.add(id_of(i));
			if (next.size !== built.size || [...next].some((id) => !built.has(id))) built = next;
		}
	};
}

export type CardWindow = ReturnType<typeof create_card_window>;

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

export const EMPTY_BAND: Band = { first: 0, last: -1 };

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

const empty = (band: Band) => band.last < band.first;

/**
 * The next built band: what was built and is still within the release band,
 * joined with the build band (as one run, so no slot in between is skipped).
 */
export function next_band(built: Band, build: Band, release: Band): Band {
	const kept = { first: Math.max(built.first, release.first), last: Math.min(built.last, release.last) };
	if (empty(kept)) return build;
	if (empty(build)) return kept;
	return { first: Math.min(kept.first, build.first), last: Math.max(kept.last, build.last) };
}

/** The board's built band, measured from its slots (elements in board order). */
export function create_card_window() {
	let band = $state.raw<Band>(EMPTY_BAND);

	return {
		/** Whether the card at `index` of the shown list is built. */
		built: (index: number) => index >= band.first && index <= band.last,
		get band() {
			return band;
		},
		/** Measures the slots under `root` against its visible part; one layout at most. */
		measure(root: HTMLElement, slots: ArrayLike<Element>): void {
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
			const count = slots.length;
			const build = slots_near(count, span_of, view, BUILD_MARGIN_PX);
			const release = slots_near(count, span_of, view, RELEASE_MARGIN_PX);
			const next = next_band({ first: band.first, last: Math.min(band.last, count - 1) }, build, release);
			if (next.first !== band.first || next.last !== band.last) band = next;
		}
	};
}

export type CardWindow = ReturnType<typeof create_card_window>;

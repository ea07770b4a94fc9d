// Where the spaces strip stands when it scrolls sideways: which of its edges
// fade (more chips lie beyond them) and how far to scroll so a chip shows whole.

/** How wide an edge fades, and how far a chip brought into view stays from it. */
export const STRIP_FADE_PX = 44;

export function strip_fades(
	scroll_left: number,
	scroll_width: number,
	client_width: number
): { start: boolean; end: boolean } {
	const room = scroll_width - client_width;
	if (room <= 1) return { start: false, end: false };
	return { start: scroll_left > 1, end: scroll_left < room - 1 };
}

/**
 * The strip's scroll position that shows the chip (its left edge and width in
 * the strip's content) whole and clear of the fades; the current one when it
 * already does.
 */
export function chip_scroll_left(
	scroll_left: number,
	client_width: number,
	chip_left: number,
	chip_width: number
): number {
	const start = chip_left - STRIP_FADE_PX;
	const end = chip_left + chip_width + STRIP_FADE_PX - client_width;
	if (start < scroll_left) return Math.max(0, start);
	if (end > scroll_left) return Math.min(start, end);
	return scroll_left;
}

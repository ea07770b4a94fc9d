// Drag geometry the popup's rows and the dashboard's cards and chips share:
// when a press becomes a drag, which item a drop lands on and on which side,
// how fast a list scrolls near its edges, and the order after a drop.

export const DRAG_THRESHOLD_PX = 6;
/** How often the item under a dragging pointer is looked up again. */
export const TARGET_SEARCH_MS = 50;
export const EDGE_SCROLL_MS = 32;
/** After a drop, how long a click on the dropped item is not a click. */
export const CLICK_BLOCK_MS = 150;
/** After a drop, how long list reloads leave the new order alone. */
export const SETTLE_GUARD_MS = 3000;
/** The board's drop animation and the chip's skew step. */
export const DROP_ANIMATE_MS = 450;
export const CHIP_MOVE_MS = 250;

export interface Point {
	x: number;
	y: number;
}

export interface Rect {
	left: number;
	top: number;
	width: number;
	height: number;
}

export interface DropTarget {
	id: number;
	after: boolean;
}

/** A press turns into a drag once the pointer is more than 6 px away. */
export function past_threshold(start: Point, now: Point): boolean {
	return Math.hypot(now.x - start.x, now.y - start.y) > DRAG_THRESHOLD_PX;
}

/** The first row (other than the dragged one) whose extent holds y; after = below its middle. */
export function find_row_target(
	rows: readonly { id: number; top: number; bottom: number }[],
	y: number,
	dragged: number
): DropTarget | null {
	for (const b of rows) {
		if (b.id === dragged || y < b.top || y > b.bottom) continue;
		return { id: b.id, after: y > (b.top + b.bottom) / 2 };
	}
	return null;
}

/**
 * The card under the pointer, edges included; below-right of its diagonal
 * (fx + fy > 1) the drop goes after it.
 */
export function find_card_target(
	cards: Iterable<{ id: number; rect: Rect }>,
	pointer: Point,
	dragged: number
): DropTarget | null {
	for (const { id, rect } of cards) {
		if (!Number.isFinite(id) || id === 0 || id === dragged) continue;
		const inside =
			pointer.x >= rect.left &&
			pointer.x <= rect.left + rect.width &&
			pointer.y >= rect.top &&
			pointer.y <= rect.top + rect.height;
		if (!inside) continue;
		const fx = rect.width > 0 ? (pointer.x - rect.left) / rect.width : 0;
		const fy = rect.height > 0 ? (pointer.y - rect.top) / rect.height : 0;
		return { id, after: fx + fy > 1 };
	}
	return null;
}

/**
 * The band along a list's top and bottom edges that scrolls it while a drag
 * is there. A capped band scrolls no faster beyond the list's edge than at it.
 */
export interface EdgeBand {
	px: number;
	capped: boolean;
}

/** Pixels to scroll for one edge-scroll tick at y; negative is up, 0 is none. */
export function edge_scroll_delta(band: EdgeBand, top: number, bottom: number, y: number): number {
	const step = (depth: number) =>
		Math.ceil(12 * Math.max(0.1, (band.capped ? Math.min(band.px, depth) : depth) / band.px));
	if (y < top + band.px) return -step(top + band.px - y);
	if (y > bottom - band.px) return step(y - (bottom - band.px));
	return 0;
}

/** The order after moving `dragged` next to `target`; null when it does not change. */
export function move_in_order(
	order: readonly number[],
	dragged: number,
	target: number,
	after: boolean
): number[] | null {
	if (dragged === target || !order.includes(dragged) || !order.includes(target)) return null;
	const rest = order.filter((id) => id !== dragged);
	rest.splice(rest.indexOf(target) + (after ? 1 : 0), 0, dragged);
	if (rest.every((id, i) => id === order[i])) return null;
	return [...new Set(rest)];
}

/** The floating chip's sideways skew after a move of dx px in dt ms. */
export function chip_skew(previous: number, dx: number, dt: number): number {
	const v = Math.max(-12, Math.min(12, (dx / Math.max(1, dt)) * 12));
	return previous * 0.72 + v * 0.28;
}

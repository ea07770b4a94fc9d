// Card and chip drag geometry: when a press becomes a drag, which card a drop
// lands on and on which side, how fast the board scrolls near its edges, and
// the order after a drop.

export const DRAG_THRESHOLD_PX = 6;
export const TARGET_SEARCH_MS = 50;
export const EDGE_SCROLL_MS = 32;
export const EDGE_ZONE_PX = 50;
export const CLICK_BLOCK_MS = 150;
export const SETTLE_GUARD_MS = 3000;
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

/** A press turns into a drag once the pointer is more than 6 px away. */
export function past_threshold(start: Point, now: Point): boolean {
	return Math.hypot(now.x - start.x, now.y - start.y) > DRAG_THRESHOLD_PX;
}

export interface DropTarget {
	id: number;
	after: boolean;
}

/**
 * The card under the pointer, edges included; below-right of its diagonal
 * (fx + fy > 1) the drop goes after it.
 */
export function find_drop_target(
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

/** Pixels to scroll the board for one edge-scroll tick; negative is up, 0 is none. */
export function edge_scroll_delta(top: number, bottom: number, y: number): number {
	if (y < top + EDGE_ZONE_PX) return -Math.ceil(12 * Math.max(0.1, (top + EDGE_ZONE_PX - y) / EDGE_ZONE_PX));
	if (y > bottom - EDGE_ZONE_PX) return Math.ceil(12 * Math.max(0.1, (y - (bottom - EDGE_ZONE_PX)) / EDGE_ZONE_PX));
	return 0;
}

/**
 * The clip order after dropping `dragged` before or after `target`, from the
 * board's current positions; null when nothing changes.
 */
export function move_clip_in_order(
	positions: readonly number[],
	dragged: number,
	target: number,
	after: boolean
): number[] | null {
	if (!positions.includes(dragged) || !positions.includes(target)) return null;
	const rest = positions.filter((id) => id !== dragged);
	const index = rest.indexOf(target) + (after ? 1 : 0);
	rest.splice(index, 0, dragged);
	if (rest.every((id, i) => id === positions[i])) return null;
	return [...new Set(rest)];
}

/** The floating chip's sideways skew after a move of dx px in dt ms. */
export function chip_skew(previous: number, dx: number, dt: number): number {
	const v = Math.max(-12, Math.min(12, (dx / Math.max(1, dt)) * 12));
	return previous * 0.72 + v * 0.28;
}

// Geometry of row drag ordering.

export const DRAG_THRESHOLD_PX = 6;
export const DROP_TARGET_INTERVAL_MS = 50;
export const AUTO_SCROLL_INTERVAL_MS = 32;
export const AUTO_SCROLL_EDGE_PX = 40;
export const DROP_SETTLE_MS = 3000;
export const CLICK_SUPPRESS_AFTER_DROP_MS = 150;

export const past_threshold = (dx: number, dy: number): boolean => Math.hypot(dx, dy) > DRAG_THRESHOLD_PX;

export interface WrapperBox {
	id: number;
	top: number;
	bottom: number;
}

/** The first row (other than the dragged one) whose extent holds y; after = below its middle. */
export function drop_target(
	boxes: readonly WrapperBox[],
	y: number,
	dragged: number
): { id: number; after: boolean } | null {
	for (const b of boxes) {
		if (b.id === dragged || y < b.top || y > b.bottom) continue;
		return { id: b.id, after: y > (b.top + b.bottom) / 2 };
	}
	return null;
}

/** Pixels to scroll the list by (negative: up) for a pointer at y. */
export function auto_scroll_step(y: number, top: number, bottom: number): number {
	const step = (depth: number) =>
		Math.ceil(12 * Math.max(0.1, Math.min(AUTO_SCROLL_EDGE_PX, depth) / AUTO_SCROLL_EDGE_PX));
	if (y - top < AUTO_SCROLL_EDGE_PX) return -step(AUTO_SCROLL_EDGE_PX - (y - top));
	if (bottom - y < AUTO_SCROLL_EDGE_PX) return step(AUTO_SCROLL_EDGE_PX - (bottom - y));
	return 0;
}

/** The order after moving `dragged` next to `target`, or nothing when it does not change. */
export function reorder(
	order: readonly number[],
	dragged: number,
	target: number,
	after: boolean
): number[] | undefined {
	if (dragged === target || !order.includes(dragged) || !order.includes(target)) return undefined;
	const next = order.filter((id) => id !== dragged);
	next.splice(next.indexOf(target) + (after ? 1 : 0), 0, dragged);
	return next.every((id, i) => id === order[i]) ? undefined : [...new Set(next)];
}

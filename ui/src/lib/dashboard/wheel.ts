// Wheel turns anywhere in the workspace scroll the board, unless something
// under the pointer can still scroll that way itself. Over the spaces strip,
// which scrolls only sideways, a plain wheel turn scrolls the strip.

const LEAVE_ALONE =
	'input, textarea, select, .card-category-picker-overlay, .card-timer-picker-overlay, .card-sticker-picker-overlay, .picker-body, .overlay';

function can_scroll(el: HTMLElement, down: boolean): boolean {
	if (el.scrollHeight - el.clientHeight <= 8) return false;
	return down ? el.scrollTop < el.scrollHeight - el.clientHeight - 1 : el.scrollTop > 0;
}

/** Scrolls the strip sideways by `delta` when it can still move that way; answers whether it did. */
function scroll_strip(strip: HTMLElement, delta: number): boolean {
	const room = strip.scrollWidth - strip.clientWidth;
	if (room <= 1) return false;
	if (delta > 0 ? strip.scrollLeft >= room - 1 : strip.scrollLeft <= 0) return false;
	strip.scrollLeft = Math.max(0, Math.min(room, strip.scrollLeft + delta));
	return true;
}

/** `board` is null while the space shows no cards: the strip still scrolls then. */
export function route_wheel(event: WheelEvent, workspace: HTMLElement, board: HTMLElement | null): void {
	let delta = event.deltaY;
	if (event.deltaMode === 1) delta *= 16;
	else if (event.deltaMode === 2) delta *= workspace.clientHeight;
	if (delta === 0) return;
	const target = event.target as HTMLElement;
	if (target.closest?.(LEAVE_ALONE)) return;
	const strip = target.closest?.<HTMLElement>('.category-strip');
	if (strip) {
		// A sideways turn scrolls the strip by itself.
		if (Math.abs(event.deltaX) >= Math.abs(event.deltaY)) return;
		if (scroll_strip(strip, delta)) {
			event.preventDefault();
			return;
		}
	}
	if (!board) return;
	const down = delta > 0;
	const inner = target.closest?.<HTMLElement>('.clip-content');
	if (inner && can_scroll(inner, down)) return;
	const room = board.scrollHeight - board.clientHeight;
	if (room <= 1) return;
	if (down ? board.scrollTop >= room - 1 : board.scrollTop <= 0) return;
	event.preventDefault();
	board.scrollTop += delta;
}

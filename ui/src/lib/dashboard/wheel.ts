// Wheel turns anywhere in the workspace scroll the board, unless something
// under the pointer can still scroll that way itself.

const LEAVE_ALONE =
	'input, textarea, select, .card-category-picker-overlay, .card-timer-picker-overlay, .card-sticker-picker-overlay, .picker-body, .overlay';

function can_scroll(el: HTMLElement, down: boolean): boolean {
	if (el.scrollHeight - el.clientHeight <= 8) return false;
	return down ? el.scrollTop < el.scrollHeight - el.clientHeight - 1 : el.scrollTop > 0;
}

export function route_wheel(event: WheelEvent, workspace: HTMLElement, board: HTMLElement): void {
	let delta = event.deltaY;
	if (event.deltaMode === 1) delta *= 16;
	else if (event.deltaMode === 2) delta *= workspace.clientHeight;
	if (delta === 0) return;
	const target = event.target as HTMLElement;
	if (target.closest?.(LEAVE_ALONE)) return;
	const down = delta > 0;
	const inner = target.closest?.<HTMLElement>('.clip-content, .category-strip');
	if (inner && can_scroll(inner, down)) return;
	const room = board.scrollHeight - board.clientHeight;
	if (room <= 1) return;
	if (down ? board.scrollTop >= room - 1 : board.scrollTop <= 0) return;
	event.preventDefault();
	board.scrollTop += delta;
}

// Which row is selected. Every open and every change of the search text or
// the filter selects the first visible row and shows the list from its top;
// the keys and a pointer that really moves over a row select another.

import type { Popup } from './context';

/** Selects the first visible row and scrolls the list to its top at once. */
export function select_first(p: Popup): void {
	p.s.selectedIndex = 0;
	scroll_list_to_top(p);
}

/** Scrolls the list to its top at once, unless its last scroll left it
 * there: asking the list itself would lay out the page first. */
export function scroll_list_to_top(p: Popup): void {
	const list = p.el.list;
	if (!list || p.s.listScrollTop === 0) return;
	p.s.listScrollTop = 0;
	// The list scrolls smoothly; this jump must not play as a scroll.
	if (typeof list.scrollTo === 'function') list.scrollTo({ top: 0, behavior: 'instant' });
	else list.scrollTop = 0;
}

/** The user put the selection on this row (keys, pointer, focus). */
export function choose_row(p: Popup, index: number): void {
	p.s.selectionChosen = true;
	p.s.selectedIndex = index;
}

/** Every pointer move in the window, before a row sees it: notes whether the
 * pointer's screen position changed since the last one. The engine reports
 * a move at a resting pointer too when the rows under it moved. */
export function note_pointer_move(p: Popup, e: PointerEvent): void {
	const s = p.s;
	s.pointerMoved = e.screenX !== s.pointerX || e.screenY !== s.pointerY;
	s.pointerX = e.screenX;
	s.pointerY = e.screenY;
}

/** A pointer move over the row at `index`: it selects the row only when the
 * pointer itself moved, and never during a row drag. */
export function pointer_over_row(p: Popup, index: number): void {
	const s = p.s;
	if (!s.pointerMoved || s.rowDragId !== null || s.selectedIndex === index) return;
	choose_row(p, index);
}

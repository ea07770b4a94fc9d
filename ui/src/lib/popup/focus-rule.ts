// When losing the window focus closes the popup.

export const OPEN_FOCUS_GRACE_MS = 450;
export const HEADER_DRAG_GRACE_MS = 10_000;
export const HEADER_DRAG_END_GRACE_MS = 700;

export interface FocusState {
	windowDragging: boolean;
	focusGraceUntil: number;
	rowDragging: boolean;
	opening: boolean;
	closing: boolean;
	lastOpenStamp: number;
}

export function blur_closes(s: FocusState, now: number): boolean {
	return !(
		s.windowDragging ||
		now < s.focusGraceUntil ||
		s.rowDragging ||
		s.opening ||
		s.closing ||
		now - s.lastOpenStamp < OPEN_FOCUS_GRACE_MS
	);
}

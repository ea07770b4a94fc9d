import { describe, expect, it } from 'vitest';
import { blur_closes, type FocusState } from './focus-rule';

const base: FocusState = {
	windowDragging: false,
	focusGraceUntil: 0,
	rowDragging: false,
	opening: false,
	closing: false,
	lastOpenStamp: 0
};

describe('blur_closes', () => {
	it.each([
		['settled popup', {}, 10_000, true],
		['header drag running', { windowDragging: true }, 10_000, false],
		['inside the drag grace', { focusGraceUntil: 10_700 }, 10_000, false],
		['at the end of the drag grace', { focusGraceUntil: 10_000 }, 10_000, true],
		['row drag running', { rowDragging: true }, 10_000, false],
		['open still running', { opening: true }, 10_000, false],
		['close running', { closing: true }, 10_000, false],
		['449 ms after the open ended', { lastOpenStamp: 9_551 }, 10_000, false],
		['450 ms after the open ended', { lastOpenStamp: 9_550 }, 10_000, true]
	] as [string, Partial<FocusState>, number, boolean][])('%s', (_, s, now, closes) => {
		expect(blur_closes({ ...base, ...s }, now)).toBe(closes);
	});
});

// Geometry of a tour step: the lit hole around the element and where the
// card goes. Pure functions of boxes and the window size.

import type { Placement } from './tour-steps';

export interface Box {
	top: number;
	left: number;
	width: number;
	height: number;
}

export interface Spotlight extends Box {
	radius: number;
	active: boolean;
}

export type CaretSide = 'none' | 'top' | 'bottom';

export interface CardPlacement {
	/** Pixel position, or null for the centred card. */
	top: number | null;
	left: number | null;
	caret: { side: CaretSide; offset: number };
}

const SPOT_MARGIN = 8;
const CARD_MARGIN = 12;
const CARD_GAP = 14;
const CARET_INSET = 22;

export const RESET_SPOTLIGHT: Spotlight = {
	top: 0,
	left: 0,
	width: 0,
	height: 0,
	radius: 12,
	active: false
};

export const CENTERED: CardPlacement = { top: null, left: null, caret: { side: 'none', offset: 0 } };

/** min(hi, max(lo, v)): when the bounds cross, the upper one wins. */
export function clamp(v: number, lo: number, hi: number): number {
	return Math.min(hi, Math.max(lo, v));
}

export function spotlight_for(box: Box, W: number, H: number): Spotlight {
	const top = clamp(box.top - SPOT_MARGIN, SPOT_MARGIN, H - 24);
	const left = clamp(box.left - SPOT_MARGIN, SPOT_MARGIN, W - 24);
	const width = clamp(box.width + 2 * SPOT_MARGIN, 24, W - left - SPOT_MARGIN);
	const height = clamp(box.height + 2 * SPOT_MARGIN, 24, H - top - SPOT_MARGIN);
	const radius = Math.min(14, Math.round(Math.min(width, height) / 2));
	return { top, left, width, height, radius, active: true };
}

/** The card's size: its rendered one, or the first guess before it has one. */
export function card_size(rendered: { width: number; height: number }, W: number) {
	return {
		width: rendered.width || Math.min(320, W - 24),
		height: rendered.height || 160
	};
}

export function place_card(
	box: Box,
	placement: Placement | undefined,
	spotlightActive: boolean,
	card: { width: number; height: number },
	W: number,
	H: number
): CardPlacement {
	if (placement === 'center' || !spotlightActive) return CENTERED;
	const bottom = box.top + box.height;
	const roomBelow = H - bottom - CARD_MARGIN;
	const roomAbove = box.top - CARD_MARGIN;
	const fits = card.height + CARD_GAP;
	const below =
		placement === 'above' ? !(roomAbove >= fits || roomAbove > roomBelow) : roomBelow >= fits || roomBelow >= roomAbove;
	const rawTop = below ? bottom + CARD_GAP : box.top - card.height - CARD_GAP;
	const top = clamp(rawTop, CARD_MARGIN, H - card.height - CARD_MARGIN);
	const centreX = box.left + box.width / 2;
	const left = clamp(centreX - card.width / 2, CARD_MARGIN, W - card.width - CARD_MARGIN);
	const offset = clamp(centreX - left, CARET_INSET, card.width - CARET_INSET);
	return { top, left, caret: { side: below ? 'top' : 'bottom', offset } };
}

// What a card shows and searches of its clip's text.

import type { BoardClip } from './board-clip';
import { CARD_TEXT_LIMIT } from './card-look';
import { clip_view_text, highlight_pieces, type HighlightPiece } from './shared';

/** The text a search looks in: a long text's preview, else the whole text. */
export function searchable_text(clip: BoardClip): string {
	return clip_view_text(clip.text);
}

/**
 * What a card draws before its text is scrolled: more than the tallest card
 * shows, while a board of long texts lays out a fraction of them.
 */
export const CARD_FIRST_CHARS = 800;

/** The text a card draws: its first part, or once scrolled at most the first 10,000 characters. */
export function card_text(clip: BoardClip, scrolled = false): string {
	const text = searchable_text(clip);
	const limit = scrolled ? CARD_TEXT_LIMIT : CARD_FIRST_CHARS;
	return text.length > limit ? text.slice(0, limit) : text;
}

/** Search marks are drawn within this many characters of a card's text; the rest is plain. */
export const HIGHLIGHT_LIMIT = 2_000;

/** The card text cut into plain and marked pieces, marks within the first 2,000 characters. */
export function highlighted(text: string, query: string): HighlightPiece[] {
	if (text.length <= HIGHLIGHT_LIMIT) return highlight_pieces(text, query);
	const pieces = highlight_pieces(text.slice(0, HIGHLIGHT_LIMIT), query);
	pieces.push({ text: text.slice(HIGHLIGHT_LIMIT), mark: false });
	return pieces;
}

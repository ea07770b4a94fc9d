// What a card shows and searches of its clip's text.

import type { BoardClip } from './board-clip';
import { CARD_TEXT_LIMIT } from './card-look';
import { clip_view_text, highlight_pieces, type HighlightPiece } from './shared';

/** The text a search looks in: a long text's preview, else the whole text. */
export function searchable_text(clip: BoardClip): string {
	return clip_view_text(clip.text);
}

/** The text a card draws: at most the first 10,000 characters. */
export function card_text(clip: BoardClip): string {
	const text = searchable_text(clip);
	return text.length > CARD_TEXT_LIMIT ? text.slice(0, CARD_TEXT_LIMIT) : text;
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

// What a card shows and searches of its clip's text.

import type { BoardClip } from './board-clip';
import { CARD_TEXT_LIMIT } from './card-look';
import { clip_view_text } from './shared';

/** The text a search looks in: a long text's preview, else the whole text. */
export function searchable_text(clip: BoardClip): string {
	return clip_view_text(clip.text);
}

/** The text a card draws: at most the first 10,000 characters. */
export function card_text(clip: BoardClip): string {
	const text = searchable_text(clip);
	return text.length > CARD_TEXT_LIMIT ? text.slice(0, CARD_TEXT_LIMIT) : text;
}

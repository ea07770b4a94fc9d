// The shared search highlighter: a text cut into plain pieces and marked
// matches, drawn as text nodes and <mark> elements, so the text is never
// parsed as markup and entities can never be matched half-way.

export interface HighlightPiece {
	text: string;
	mark: boolean;
}

const SPECIAL = /[\\^$.*+?()[\]{}|/-]/g;

/**
 * `text` cut at every case-insensitive occurrence of the trimmed `query`;
 * one plain piece when the query is blank or not found.
 */
export function highlight_pieces(text: string, query: string): HighlightPiece[] {
	if (!text) return [];
	const needle = query.trim();
	if (!needle) return [{ text, mark: false }];
	const pattern = new RegExp(needle.replace(SPECIAL, '\\$&'), 'giu');
	const pieces: HighlightPiece[] = [];
	let from = 0;
	for (const match of text.matchAll(pattern)) {
		const at = match.index;
		if (at > from) pieces.push({ text: text.slice(from, at), mark: false });
		pieces.push({ text: match[0], mark: true });
		from = at + match[0].length;
	}
	if (from < text.length) pieces.push({ text: text.slice(from), mark: false });
	return pieces;
}

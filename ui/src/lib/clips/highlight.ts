// The shared search highlighter: a text cut into plain pieces and marked
// matches, drawn as text nodes and <mark> elements, so the text is never
// parsed as markup and entities can never be matched half-way.
//
// Matches are found as the search filter finds them, in the lower-cased text,
// never through a pattern built from what the user typed; a mark is widened
// to whole characters, so it never splits a surrogate pair or a letter from
// its combining marks.

export interface HighlightPiece {
	text: string;
	mark: boolean;
}

// Code points that belong to the character before them.
const JOINS_PREVIOUS = /^[\p{M}\p{Emoji_Modifier}\u200d]/u;
const ZWJ = 0x200d;

/**
 * `lower` is `text` lower-cased; unit i of it comes from the character of
 * `text` from `starts[i]` to `ends[i]`. Lower-casing keeps the length of
 * nearly every text, and then the two line up unit by unit (no tables).
 */
function lowered(text: string): { lower: string; starts: number[] | null; ends: number[] | null } {
	const lower = text.toLowerCase();
	if (lower.length === text.length) return { lower, starts: null, ends: null };
	let built = '';
	const starts: number[] = [];
	const ends: number[] = [];
	let at = 0;
	for (const char of text) {
		const down = char.toLowerCase();
		for (let k = 0; k < down.length; k++) {
			starts.push(at);
			ends.push(at + char.length);
		}
		built += down;
		at += char.length;
	}
	return { lower: built, starts, ends };
}

function is_low_surrogate(text: string, i: number): boolean {
	const unit = text.charCodeAt(i);
	return unit >= 0xdc00 && unit <= 0xdfff;
}

const joins_previous = (text: string, i: number) =>
	JOINS_PREVIOUS.test(text.slice(i, i + 2)) || text.charCodeAt(i - 1) === ZWJ;

/** Moves `i` back to the start of the character it lies in. */
function char_start(text: string, i: number): number {
	while (i > 0 && i < text.length && (is_low_surrogate(text, i) || joins_previous(text, i))) i--;
	return i;
}

/** Moves `i` on to the end of the character it lies in. */
function char_end(text: string, i: number): number {
	while (i > 0 && i < text.length && (is_low_surrogate(text, i) || joins_previous(text, i))) i++;
	return i;
}

/**
 * `text` cut at every case-insensitive occurrence of the trimmed `query`;
 * one plain piece when the query is blank or not found.
 */
export function highlight_pieces(text: string, query: string): HighlightPiece[] {
	if (!text) return [];
	const needle = query.trim().toLowerCase();
	if (!needle) return [{ text, mark: false }];
	const { lower, starts, ends } = lowered(text);
	const pieces: HighlightPiece[] = [];
	let from = 0;
	for (let found = lower.indexOf(needle); found !== -1; found = lower.indexOf(needle, found + needle.length)) {
		const last_unit = found + needle.length - 1;
		const start = char_start(text, starts ? starts[found] : found);
		const end = char_end(text, ends ? ends[last_unit] : last_unit + 1);
		const last = pieces[pieces.length - 1];
		if (start < from && last?.mark) {
			// Widened to whole characters, it reaches into the mark before it.
			last.text += text.slice(from, end);
		} else {
			if (start > from) pieces.push({ text: text.slice(from, start), mark: false });
			pieces.push({ text: text.slice(start, end), mark: true });
		}
		from = Math.max(from, end);
	}
	if (from < text.length) pieces.push({ text: text.slice(from), mark: false });
	return pieces;
}

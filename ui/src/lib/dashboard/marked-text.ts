// Draws a card's text with the search matches marked, straight as text nodes
// and <mark> elements: a one-letter search marks thousands of places on a
// board, too many for one component block each. Nothing is parsed as markup.

import { highlighted } from './clip-text';

export interface MarkedText {
	text: string;
	query: string;
}

function draw(node: HTMLElement, { text, query }: MarkedText): void {
	if (!query) {
		node.textContent = text;
		return;
	}
	const doc = node.ownerDocument;
	const parts = doc.createDocumentFragment();
	for (const piece of highlighted(text, query)) {
		if (!piece.mark) {
			parts.append(doc.createTextNode(piece.text));
			continue;
		}
		const mark = doc.createElement('mark');
		mark.className = 'search-highlight';
		mark.textContent = piece.text;
		parts.append(mark);
	}
	node.replaceChildren(parts);
}

export function marked_text(node: HTMLElement, shown: MarkedText) {
	draw(node, shown);
	return {
		update(next: MarkedText) {
			if (next.text === shown.text && next.query === shown.query) return;
			shown = next;
			draw(node, next);
		}
	};
}

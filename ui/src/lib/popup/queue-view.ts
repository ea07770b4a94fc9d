// Texts of the Universal Paste panel.

export const PILL_UNITS = 25;

/**
 * A queued text cut to its first 25 UTF-16 units, with "..." when longer. A cut
 * that would split a surrogate pair stops before it, so no half character shows.
 */
export function pill_text(item: string): string {
	if (item.length <= PILL_UNITS) return item;
	let end = PILL_UNITS;
	const last = item.charCodeAt(end - 1);
	if (last >= 0xd800 && last <= 0xdbff) end -= 1;
	return item.slice(0, end) + '...';
}

export const FALLBACK_PASTE_SHORTCUT = 'Ctrl+Shift+V';

export const EMPTY_QUEUE_TEXT = 'Queue is empty. Copy multiple items to build the queue.';

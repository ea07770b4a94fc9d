// Paging of the drawn rows and the keyboard selection.

export const PAGE_SIZE = 60;
/** ArrowDown at the edge of the drawn rows draws this many past the selection. */
export const ARROW_PAGE_AHEAD = 24;

export interface Paging {
	selectedIndex: number;
	pageSize: number;
}

export function arrow_down(p: Paging, visibleCount: number): Paging {
	if (visibleCount === 0) return p;
	const selectedIndex = Math.min(p.selectedIndex + 1, visibleCount - 1);
	const pageSize =
		selectedIndex >= p.pageSize - 1
			? Math.max(p.pageSize, Math.min(visibleCount, selectedIndex + ARROW_PAGE_AHEAD))
			: p.pageSize;
	return { selectedIndex, pageSize };
}

export const arrow_up = (p: Paging): Paging => ({ ...p, selectedIndex: Math.max(p.selectedIndex - 1, 0) });

/** "Show more (N left)", or nothing when every visible row is drawn. */
export function show_more_label(visibleCount: number, pageSize: number): string | undefined {
	const left = visibleCount - pageSize;
	return left > 0 ? `Show more (${left} left)` : undefined;
}

export const empty_list_text = (search: string): string =>
	search !== '' ? 'No matching clips' : 'Copy something to get started';

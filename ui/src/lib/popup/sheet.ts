// Entries and counts of the category sheet.

import { POPUP_CATEGORIES, category_label, type CategoryData } from './categories';
import type { PopupRow } from './rows';

export interface SheetEntry {
	id: string;
	label: string;
}

/** Built-ins, then custom spaces; ids in the stored category order first (stable). */
export function sheet_entries(data: CategoryData): SheetEntry[] {
	const base = [...POPUP_CATEGORIES.map((c) => c.id), ...data.custom.map((c) => c.id)];
	const ids = [...new Set(base)];
	const rank = new Map<string, number>();
	data.order.forEach((id, i) => {
		if (!rank.has(id)) rank.set(id, i);
	});
	const key = (id: string) => rank.get(id) ?? Number.MAX_SAFE_INTEGER;
	return ids
		.map((id, i) => ({ id, i }))
		.sort((a, b) => key(a.id) - key(b.id) || a.i - b.i)
		.map(({ id }) => ({ id, label: category_label(data, id) }));
}

/** Counts over every loaded row, expired ones not yet swept included. */
export function sheet_counts(rows: readonly PopupRow[]): Map<string, number> {
	const counts = new Map<string, number>([
		['all', rows.length],
		['saved', 0],
		['pinned', 0]
	]);
	for (const r of rows) {
		if (r.saved) counts.set('saved', counts.get('saved')! + 1);
		if (r.pinned) counts.set('pinned', counts.get('pinned')! + 1);
		if (r.category !== 'all' && r.category !== 'saved' && r.category !== 'pinned')
			counts.set(r.category, (counts.get(r.category) ?? 0) + 1);
	}
	return counts;
}

/** The label of the current filter, "All" when it is not among the entries. */
export const filter_label = (entries: readonly SheetEntry[], filter: string): string =>
	entries.find((e) => e.id === filter)?.label ?? 'All';

// The category data the pages read together: labels, custom spaces, colours,
// symbols, hidden spaces and the chip order.

import { BUILTIN_LABELS } from './keys';
import {
	read_category_colors,
	read_category_labels,
	read_category_order,
	read_category_symbols,
	read_custom_categories,
	read_hidden_categories
} from './readers';
import { seed_category_colors, seed_category_symbols } from './seeding';
import type { CustomCategory } from './shapes';

export interface Categories {
	/** Labels by space id, the built-in ones under the stored ones. */
	labels: Record<string, string>;
	/** Custom spaces in creation order. */
	custom: CustomCategory[];
	/** Colours by space id, #rrggbb only. */
	colors: Record<string, string>;
	/** Badge symbols by category. */
	symbols: Record<string, string>;
	/** Ids of spaces left off the strip. */
	hidden: string[];
	/** The user's chip order. */
	order: string[];
}

/**
 * The dashboard's and popup's read at start (and the popup's at every re-read):
 * damaged keys are removed and read as absent (custom spaces: kept, read as
 * none), colours and symbols are seeded and written back when they changed.
 */
export function read_categories(): Categories {
	return {
		custom: read_custom_categories('ignore') ?? [],
		labels: { ...BUILTIN_LABELS, ...read_category_labels('remove') },
		hidden: read_hidden_categories('remove') ?? [],
		colors: seed_category_colors(),
		symbols: seed_category_symbols(),
		order: read_category_order('remove') ?? []
	};
}

/**
 * Re-reads the category keys over what the page holds (the dashboard on a
 * "categories" message; settings and notch keep their values likewise):
 * labels merge over the held ones, custom spaces are replaced (none when
 * absent), colours, hidden, symbols and order are replaced when stored. A
 * damaged key stops the reading there: what was read before it stays applied,
 * the rest keeps its held value, nothing is removed, and `failed` names the key.
 */
export function reload_categories(held: Categories): { categories: Categories; failed: string | null } {
	const next: Categories = { ...held };
	const steps: [string, () => void][] = [
		['labels', () => (next.labels = { ...next.labels, ...read_category_labels('throw') })],
		['custom', () => (next.custom = read_custom_categories('throw') ?? [])],
		['colors', () => (next.colors = read_category_colors('throw') ?? next.colors)],
		['hidden', () => (next.hidden = read_hidden_categories('throw') ?? next.hidden)],
		['symbols', () => (next.symbols = read_category_symbols('throw') ?? next.symbols)],
		['order', () => (next.order = read_category_order('throw') ?? next.order)]
	];
	for (const [name, step] of steps) {
		try {
			step();
		} catch {
			return { categories: next, failed: name };
		}
	}
	return { categories: next, failed: null };
}

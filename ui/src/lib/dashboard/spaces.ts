// Spaces: the built-in filters and categories plus the user's own, their
// labels, colours, badge symbols, chip order and counts.

import {
	BUILTIN_SPACE_IDS,
	FALLBACK_SPACE_COLOR,
	SPACE_PALETTE,
	space_symbol as stored_symbol,
	type CustomCategory
} from '$lib/state';
import type { BoardClip } from './board-clip';
import { space_test } from './filter';

export type CustomSpace = CustomCategory;

/** Everything the strip needs to resolve a space. */
export interface SpaceData {
	labels: Record<string, string>;
	colors: Record<string, string>;
	symbols: Record<string, string>;
	custom: CustomSpace[];
	hidden: string[];
	order: string[];
}

export function is_builtin_space(id: string): boolean {
	return (BUILTIN_SPACE_IDS as readonly string[]).includes(id);
}

export function space_exists(data: SpaceData, id: string): boolean {
	return is_builtin_space(id) || data.custom.some((space) => space.id === id);
}

export function space_label(data: SpaceData, id: string): string {
	const label = Object.hasOwn(data.labels, id) ? data.labels[id] : undefined;
	if (typeof label === 'string') return label;
	return data.custom.find((space) => space.id === id)?.label ?? 'Text';
}

export function space_color(data: SpaceData, id: string): string {
	const color = Object.hasOwn(data.colors, id) ? data.colors[id] : undefined;
	if (typeof color === 'string' && color) return color;
	return data.custom.find((space) => space.id === id)?.dot || FALLBACK_SPACE_COLOR;
}

export function space_symbol(data: SpaceData, category: string): string {
	return stored_symbol(data.symbols, category);
}

/** Every space id: the built-ins, then the custom spaces in creation order. */
export function all_space_ids(data: SpaceData): string[] {
	return [...BUILTIN_SPACE_IDS, ...data.custom.map((space) => space.id)];
}

/** The chips of the strip: the stored order first, then the rest in definition order. */
export function visible_space_order(data: SpaceData): string[] {
	const hidden = new Set(data.hidden.filter((id) => id !== 'all'));
	const shown = all_space_ids(data).filter((id) => !hidden.has(id));
	const shown_set = new Set(shown);
	const ordered: string[] = [];
	const seen = new Set<string>();
	for (const id of data.order) {
		if (shown_set.has(id) && !seen.has(id)) {
			ordered.push(id);
			seen.add(id);
		}
	}
	for (const id of shown) if (!seen.has(id)) ordered.push(id);
	return ordered;
}

/** The chip order after dropping `dragged` onto `target`, or null when either is gone. */
export function move_space_chip(order: readonly string[], dragged: string, target: string): string[] | null {
	const from = order.indexOf(dragged);
	const to = order.indexOf(target);
	if (from < 0 || to < 0) return null;
	const next = order.filter((id) => id !== dragged);
	next.splice(to, 0, dragged);
	return next;
}

/** "Space N", N counting up from the number of custom spaces + 1 to a free label. */
export function next_space_name(custom: readonly CustomSpace[]): string {
	const taken = new Set(custom.map((space) => space.label));
	let n = custom.length + 1;
	while (taken.has(`Space ${n}`)) n++;
	return `Space ${n}`;
}

export function new_custom_space(label: string, now = Date.now(), random = Math.random): CustomSpace {
	const dot = SPACE_PALETTE[Math.floor(random() * SPACE_PALETTE.length)] ?? SPACE_PALETTE[0];
	return { id: `custom-${now}`, label, dot };
}

/** How many of `matching` (the clips a search found) each space of `ids` holds. */
export function space_match_counts(matching: readonly BoardClip[], ids: readonly string[]): Map<string, number> {
	const counts = new Map<string, number>();
	for (const id of ids) {
		let count = 0;
		for (const clip of matching) if (space_test(clip, id)) count++;
		counts.set(id, count);
	}
	return counts;
}

/** The spaces offered by the move picker: all but "all", hidden ones included. */
export function picker_space_ids(data: SpaceData): string[] {
	return all_space_ids(data).filter((id) => id !== 'all');
}

export function picker_tooltip(data: SpaceData, id: string): string {
	if (id === 'saved') return 'Save to Saved space';
	if (id === 'pinned') return 'Pin to Pinned space';
	return `Move to ${space_label(data, id)}`;
}

export function picker_chip_active(clip: BoardClip, id: string): boolean {
	if (id === 'saved') return clip.saved;
	if (id === 'pinned') return clip.pinned;
	return clip.category === id;
}

// The page's spaces: read and seeded at start, re-read on a "categories"
// message, created from the Add chip or the move picker, and reordered by
// dragging chips.

import {
	BUILTIN_LABELS,
	STORAGE_KEYS as K,
	read_categories,
	read_category_order,
	read_custom_categories,
	reload_categories,
	send_settings_changed,
	write_json
} from '$lib/state';
import {
	is_builtin_space,
	new_custom_space,
	next_space_name,
	space_color,
	space_label,
	space_symbol,
	visible_space_order,
	type CustomSpace,
	type SpaceData
} from './spaces';

export class Spaces {
	data = $state.raw<SpaceData>({
		labels: { ...BUILTIN_LABELS },
		colors: {},
		symbols: {},
		custom: read_custom_categories() ?? [],
		hidden: [],
		order: []
	});
	chips = $derived(visible_space_order(this.data));

	label(id: string): string {
		return space_label(this.data, id);
	}

	color(id: string): string {
		return space_color(this.data, id);
	}

	symbol(id: string): string {
		return space_symbol(this.data, id);
	}

	exists(id: string): boolean {
		return is_builtin_space(id) || this.data.custom.some((space) => space.id === id);
	}

	/** Start-up: each key read by its own rule, colours and symbols seeded. */
	read_all(): void {
		this.data = read_categories();
	}

	/** A "categories" message: a value that cannot be read stops there, earlier ones stay. */
	reload(): void {
		const { categories, failed } = reload_categories(this.data);
		this.data = categories;
		if (failed) console.error('Failed to reload categories:', `the stored ${failed} cannot be read`);
	}

	reread_order(): void {
		this.#set({ order: read_category_order() ?? [] });
	}

	set_order(order: string[]): void {
		this.#set({ order });
		write_json(K.categoryOrder, order);
	}

	/** Creates a custom space and announces it; answers its id. */
	create(label: string): string {
		const space: CustomSpace = new_custom_space(label);
		const custom = [...this.data.custom, space];
		const labels = { ...this.data.labels, [space.id]: space.label };
		const colors = { ...this.data.colors, [space.id]: space.dot };
		this.#set({ custom, labels, colors });
		write_json(K.customCategories, custom);
		write_json(K.categoryLabels, labels);
		write_json(K.categoryColors, colors);
		void send_settings_changed({ kind: 'categories' });
		return space.id;
	}

	next_name(): string {
		return next_space_name(this.data.custom);
	}

	#set(change: Partial<SpaceData>): void {
		this.data = { ...this.data, ...change };
	}
}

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

export function create_spaces() {
	let data = $state.raw<SpaceData>({
		labels: { ...BUILTIN_LABELS },
		colors: {},
		symbols: {},
		custom: read_custom_categories() ?? [],
		hidden: [],
		order: []
	});
	const chips = $derived(visible_space_order(data));

	function set(change: Partial<SpaceData>): void {
		data = { ...data, ...change };
	}

	/** Start-up: each key read by its own rule, colours and symbols seeded. */
	function read_all(): void {
		data = read_categories();
	}

	/** A "categories" message: a value that cannot be read stops there, earlier ones stay. */
	function reload(): void {
		const { categories, failed } = reload_categories(data);
		data = categories;
		if (failed) console.error('Failed to reload categories:', `the stored ${failed} cannot be read`);
	}

	/** Creates a custom space and announces it; answers its id. */
	function create(label: string): string {
		const space: CustomSpace = new_custom_space(label);
		const custom = [...data.custom, space];
		const labels = { ...data.labels, [space.id]: space.label };
		const colors = { ...data.colors, [space.id]: space.dot };
		set({ custom, labels, colors });
		write_json(K.customCategories, custom);
		write_json(K.categoryLabels, labels);
		write_json(K.categoryColors, colors);
		void send_settings_changed({ kind: 'categories' });
		return space.id;
	}

	return {
		get data() {
			return data;
		},
		get chips() {
			return chips;
		},
		label: (id: string) => space_label(data, id),
		color: (id: string) => space_color(data, id),
		symbol: (id: string) => space_symbol(data, id),
		exists: (id: string) => is_builtin_space(id) || data.custom.some((space) => space.id === id),
		read_all,
		reload,
		reread_order() {
			set({ order: read_category_order() ?? [] });
		},
		set_order(order: string[]) {
			set({ order });
			write_json(K.categoryOrder, order);
		},
		create,
		next_name: () => next_space_name(data.custom)
	};
}

export type Spaces = ReturnType<typeof create_spaces>;

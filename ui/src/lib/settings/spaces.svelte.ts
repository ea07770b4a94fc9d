// The Spaces tab's state: built-in and custom spaces with their labels,
// colours and hidden marks, all kept in the shared client storage. Every
// change first re-reads the stored keys, so a save never writes back values
// another window has replaced meanwhile.

import { tick } from 'svelte';
import {
	BUILTIN_LABELS,
	is_css_hex,
	read_category_colors,
	read_category_labels,
	read_custom_categories,
	read_hidden_categories,
	send_settings_changed,
	StoredValueError,
	STORAGE_KEYS,
	write_json,
	type CustomCategory
} from '$lib/state';

export type CustomSpace = CustomCategory;

export interface SpaceRow {
	id: string;
	label: string;
	dot: string;
	custom: boolean;
	hidden: boolean;
}

/** The built-in spaces as this tab lists them, with its own fallback colours. */
export const BUILTIN_SPACES: { id: string; label: string; color: string }[] = [
	{ id: 'all', label: 'All', color: '#8b8b8b' },
	{ id: 'saved', label: 'Saved', color: '#e0a33e' },
	{ id: 'text', label: 'Text', color: '#4a90d9' },
	{ id: 'code', label: 'Code', color: '#6f8261' },
	{ id: 'link', label: 'Links', color: '#5b8def' },
	{ id: 'email', label: 'Email', color: '#d9748a' },
	{ id: 'number', label: 'Numbers', color: '#a98ed6' },
	{ id: 'image', label: 'Images', color: '#badd3c' },
	{ id: 'pinned', label: 'Pinned', color: '#e07a5f' },
	{ id: 'color', label: 'Colors', color: '#7d9a6c' }
];

export const NEW_SPACE_COLORS = ['#6f8261', '#4a90d9', '#e0a33e', '#d9748a', '#a98ed6'];
export const PICKER_DEFAULT = '#4a90d9';

/** "Space " and the first free number from the count of custom spaces + 1 up. */
export function next_space_label(custom: CustomSpace[]): string {
	const taken = new Set(custom.map((c) => c.label));
	let n = custom.length + 1;
	while (taken.has(`Space ${n}`)) n += 1;
	return `Space ${n}`;
}

/** "custom-" and the time in ms, moved on while another space holds that id. */
export function new_space_id(custom: CustomSpace[], now: number): string {
	const taken = new Set(custom.map((c) => c.id));
	let ms = now;
	while (taken.has(`custom-${ms}`)) ms += 1;
	return `custom-${ms}`;
}

export function create_spaces() {
	let labels = $state<Record<string, string>>({ ...BUILTIN_LABELS });
	let custom = $state<CustomSpace[]>([]);
	let colours = $state<Record<string, string>>({});
	let hidden = $state<string[]>([]);
	let renamingId = $state<string | null>(null);
	let editText = $state('');
	let pickerTarget = $state<string | null>(null);
	// The last colour the open picker reported, applied again when it closes.
	let picked: string | null = null;

	/** Reads the four keys; a bad one stops the read, keeping what came before it. */
	function load(): void {
		try {
			const stored = read_category_labels('throw');
			if (stored) labels = { ...BUILTIN_LABELS, ...stored };
			custom = read_custom_categories('throw') ?? [];
			colours = read_category_colors('throw') ?? {};
			hidden = read_hidden_categories('throw') ?? [];
		} catch (error) {
			if (!(error instanceof StoredValueError)) throw error;
		}
	}

	function save(): void {
		write_json(STORAGE_KEYS.categoryLabels, labels);
		write_json(STORAGE_KEYS.customCategories, custom);
		write_json(STORAGE_KEYS.categoryColors, colours);
		write_json(STORAGE_KEYS.hiddenCategories, hidden);
		void send_settings_changed({ kind: 'categories' });
	}

	const rows = $derived.by<SpaceRow[]>(() => {
		const hiddenSet = new Set(hidden);
		const valid = (c: string | undefined, fallback: string) => (is_css_hex(c) ? c : fallback);
		return [
			...BUILTIN_SPACES.filter((s) => s.id !== 'all').map((s) => ({
				id: s.id,
				label: labels[s.id] ?? s.label,
				dot: valid(colours[s.id], s.color),
				custom: false,
				hidden: hiddenSet.has(s.id)
			})),
			...custom.map((c) => ({
				id: c.id,
				label: labels[c.id] ?? c.label,
				dot: valid(colours[c.id], valid(c.dot, BUILTIN_SPACES[0].color)),
				custom: true,
				hidden: hiddenSet.has(c.id)
			}))
		];
	});

	const find_custom = (id: string) => custom.find((c) => c.id === id);

	async function new_space(): Promise<string> {
		load();
		const id = new_space_id(custom, Date.now());
		const dot = NEW_SPACE_COLORS[Math.floor(Math.random() * NEW_SPACE_COLORS.length)];
		const label = next_space_label(custom);
		custom = [...custom, { id, label, dot }];
		labels = { ...labels, [id]: label };
		colours = { ...colours, [id]: dot };
		renamingId = id;
		editText = label;
		save();
		await tick();
		return id;
	}

	function start_rename(id: string): void {
		if (!find_custom(id)) return;
		renamingId = id;
		editText = labels[id] ?? find_custom(id)!.label;
	}

	function commit_rename(): void {
		const id = renamingId;
		if (id === null) return;
		load();
		renamingId = null;
		const entry = find_custom(id);
		if (!entry) return; // deleted meanwhile in another window
		const label = editText.trim() || labels[id] || entry.label || 'Space';
		labels = { ...labels, [id]: label };
		custom = custom.map((c) => (c.id === id ? { ...c, label } : c));
		save();
	}

	function cancel_rename(): void {
		renamingId = null;
	}

	function toggle_hidden(id: string): void {
		if (id === 'all') return;
		load();
		hidden = hidden.includes(id) ? hidden.filter((h) => h !== id) : [...hidden, id];
		save();
	}

	function delete_space(id: string): void {
		if (!id.startsWith('custom-')) return;
		load();
		custom = custom.filter((c) => c.id !== id);
		const { [id]: _label, ...restLabels } = labels;
		const { [id]: _colour, ...restColours } = colours;
		labels = restLabels;
		colours = restColours;
		hidden = hidden.filter((h) => h !== id);
		if (renamingId === id) renamingId = null;
		save();
	}

	function apply_colour(id: string, colour: string): void {
		colours = { ...colours, [id]: colour };
		if (find_custom(id)) custom = custom.map((c) => (c.id === id ? { ...c, dot: colour } : c));
	}

	function open_picker(id: string): void {
		picked = null;
		pickerTarget = id;
	}

	/** Each colour the picker reports: shown at once, saved when it closes. */
	function picker_change(colour: string): void {
		if (pickerTarget === null || !is_css_hex(colour)) return;
		picked = colour;
		apply_colour(pickerTarget, colour);
	}

	function picker_close(): void {
		const id = pickerTarget;
		pickerTarget = null;
		if (id === null) return;
		load();
		if (picked !== null) apply_colour(id, picked);
		picked = null;
		save();
	}

	return {
		get rows() {
			return rows;
		},
		get labels() {
			return labels;
		},
		get custom() {
			return custom;
		},
		get colours() {
			return colours;
		},
		get hidden() {
			return hidden;
		},
		get renamingId() {
			return renamingId;
		},
		get editText() {
			return editText;
		},
		set editText(text: string) {
			editText = text;
		},
		get pickerTarget() {
			return pickerTarget;
		},
		get pickerColor() {
			return rows.find((r) => r.id === pickerTarget)?.dot ?? PICKER_DEFAULT;
		},
		load,
		new_space,
		start_rename,
		commit_rename,
		cancel_rename,
		toggle_hidden,
		delete_space,
		open_picker,
		picker_change,
		picker_close
	};
}

export type Spaces = ReturnType<typeof create_spaces>;

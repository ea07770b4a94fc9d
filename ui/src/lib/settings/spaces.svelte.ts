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

export class Spaces {
	labels = $state<Record<string, string>>({ ...BUILTIN_LABELS });
	custom = $state<CustomSpace[]>([]);
	colours = $state<Record<string, string>>({});
	hidden = $state<string[]>([]);
	renamingId = $state<string | null>(null);
	editText = $state('');
	pickerTarget = $state<string | null>(null);
	// The last colour the open picker reported, applied again when it closes.
	#picked: string | null = null;

	rows = $derived.by<SpaceRow[]>(() => {
		const hiddenSet = new Set(this.hidden);
		const valid = (c: string | undefined, fallback: string) => (is_css_hex(c) ? c : fallback);
		return [
			...BUILTIN_SPACES.filter((s) => s.id !== 'all').map((s) => ({
				id: s.id,
				label: this.labels[s.id] ?? s.label,
				dot: valid(this.colours[s.id], s.color),
				custom: false,
				hidden: hiddenSet.has(s.id)
			})),
			...this.custom.map((c) => ({
				id: c.id,
				label: this.labels[c.id] ?? c.label,
				dot: valid(this.colours[c.id], valid(c.dot, BUILTIN_SPACES[0].color)),
				custom: true,
				hidden: hiddenSet.has(c.id)
			}))
		];
	});

	pickerColor = $derived(this.rows.find((r) => r.id === this.pickerTarget)?.dot ?? PICKER_DEFAULT);

	/** Reads the four keys; a bad one stops the read, keeping what came before it. */
	load(): void {
		try {
			const stored = read_category_labels('throw');
			if (stored) this.labels = { ...BUILTIN_LABELS, ...stored };
			this.custom = read_custom_categories('throw') ?? [];
			this.colours = read_category_colors('throw') ?? {};
			this.hidden = read_hidden_categories('throw') ?? [];
		} catch (error) {
			if (!(error instanceof StoredValueError)) throw error;
		}
	}

	#save(): void {
		write_json(STORAGE_KEYS.categoryLabels, this.labels);
		write_json(STORAGE_KEYS.customCategories, this.custom);
		write_json(STORAGE_KEYS.categoryColors, this.colours);
		write_json(STORAGE_KEYS.hiddenCategories, this.hidden);
		void send_settings_changed({ kind: 'categories' });
	}

	#find_custom(id: string): CustomSpace | undefined {
		return this.custom.find((c) => c.id === id);
	}

	async new_space(): Promise<string> {
		this.load();
		const id = new_space_id(this.custom, Date.now());
		const dot = NEW_SPACE_COLORS[Math.floor(Math.random() * NEW_SPACE_COLORS.length)];
		const label = next_space_label(this.custom);
		this.custom = [...this.custom, { id, label, dot }];
		this.labels = { ...this.labels, [id]: label };
		this.colours = { ...this.colours, [id]: dot };
		this.renamingId = id;
		this.editText = label;
		this.#save();
		await tick();
		return id;
	}

	start_rename(id: string): void {
		const entry = this.#find_custom(id);
		if (!entry) return;
		this.renamingId = id;
		this.editText = this.labels[id] ?? entry.label;
	}

	commit_rename(): void {
		const id = this.renamingId;
		if (id === null) return;
		this.load();
		this.renamingId = null;
		const entry = this.#find_custom(id);
		if (!entry) return; // deleted meanwhile in another window
		const label = this.editText.trim() || this.labels[id] || entry.label || 'Space';
		this.labels = { ...this.labels, [id]: label };
		this.custom = this.custom.map((c) => (c.id === id ? { ...c, label } : c));
		this.#save();
	}

	cancel_rename(): void {
		this.renamingId = null;
	}

	toggle_hidden(id: string): void {
		if (id === 'all') return;
		this.load();
		this.hidden = this.hidden.includes(id) ? this.hidden.filter((h) => h !== id) : [...this.hidden, id];
		this.#save();
	}

	delete_space(id: string): void {
		if (!id.startsWith('custom-')) return;
		this.load();
		this.custom = this.custom.filter((c) => c.id !== id);
		const { [id]: _label, ...restLabels } = this.labels;
		const { [id]: _colour, ...restColours } = this.colours;
		this.labels = restLabels;
		this.colours = restColours;
		this.hidden = this.hidden.filter((h) => h !== id);
		if (this.renamingId === id) this.renamingId = null;
		this.#save();
	}

	#apply_colour(id: string, colour: string): void {
		this.colours = { ...this.colours, [id]: colour };
		if (this.#find_custom(id)) this.custom = this.custom.map((c) => (c.id === id ? { ...c, dot: colour } : c));
	}

	open_picker(id: string): void {
		this.#picked = null;
		this.pickerTarget = id;
	}

	/** Each colour the picker reports: shown at once, saved when it closes. */
	picker_change(colour: string): void {
		if (this.pickerTarget === null || !is_css_hex(colour)) return;
		this.#picked = colour;
		this.#apply_colour(this.pickerTarget, colour);
	}

	picker_close(): void {
		const id = this.pickerTarget;
		this.pickerTarget = null;
		if (id === null) return;
		this.load();
		if (this.#picked !== null) this.#apply_colour(id, this.#picked);
		this.#picked = null;
		this.#save();
	}
}

// Moving clips between spaces and creating spaces from the strip or a card.

import { invoke } from '$lib/platform';
import { open_settings_window, type DashboardPage } from './page.svelte';

/** Moves a clip to `category`; a refusal puts the old category back. */
export async function move_clip_to_space(page: DashboardPage, id: number, category: string): Promise<void> {
	const clip = page.board.find(id);
	if (!clip) return;
	page.move_picker = null;
	if (clip.category === category) return;
	if (page.board.open_menu === id) page.board.open_menu = null;
	await page.board.mutate(
		id,
		{ category },
		() => invoke('update_clip_category', { id, category }),
		'Failed to update clip category:'
	);
}

/** A chip of the move picker: Saved and Pinned only turn their flag on. */
export function apply_space_choice(page: DashboardPage, id: number, space: string): void {
	const { board } = page;
	const clip = board.find(id);
	if (!clip) return;
	if (space === 'saved' || space === 'pinned') {
		page.move_picker = null;
		if (board.open_menu === id) board.open_menu = null;
		if (space === 'saved' && !clip.saved) void board.toggle_save(id);
		if (space === 'pinned' && !clip.pinned) void board.toggle_pin(id);
		return;
	}
	void move_clip_to_space(page, id, space);
}

export function create_space_and_move(page: DashboardPage, id: number, label: string): void {
	const name = label.trim();
	if (!name) return;
	const space = page.board.spaces.create(name);
	void move_clip_to_space(page, id, space);
}

/** The Add chip: a new "Space N", selected, then named in the settings window. */
export function add_space(page: DashboardPage): void {
	const { spaces } = page.board;
	page.board.selected = spaces.create(spaces.next_name());
	void open_settings_window();
}

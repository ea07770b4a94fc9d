// The board's state: the clip list and its loads, the user's order, spaces,
// titles, stickers and timers, with the operations that change them.
// Components read the getters and call the operations; nothing else writes.

import { invoke } from '$lib/platform';
import {
	STORAGE_KEYS as K,
	clear_clip_entries,
	forget_clip_entries,
	order_positions,
	prune_clip_entries,
	read_clip_priority_order,
	read_clip_stickers,
	read_clip_titles,
	read_paused_timers,
	read_timer_sticker_backup,
	set_clip_sticker as store_clip_sticker,
	set_clip_title as store_clip_title,
	pinned_first,
	sort_clips,
	write_json
} from '$lib/state';
import { clip_of_row, same_clip_list, to_board_clip, type BoardClip, type ClipRow } from './board-clip';
import { HEAD_ROWS, head_decides_page } from './clip-head';
import { create_lower_cache, create_search_memo, PAGE_SIZE, space_test } from './filter';
import { create_guards, type Hold } from './guards';
import { create_clip_loader } from './reloads';
import { mark_once } from './timeline';
import { clip_title } from './stickers';
import { create_spaces } from './spaces.svelte';
import { space_match_counts } from './spaces';
import { searchable_text } from './clip-text';
import { merge_changes, read_clips_answer } from '$lib/clips';
import { copy_clip_from_view, forget_clip_content, prune_clip_contents, relative_time } from './shared';

const GUARD_MS = 1200;
const GUARD_AFTER_MS = 400;
const LOCAL_GUARD_MS = 800;
const SWEEP_GUARD_MS = 600;
const row_id = (row: unknown) => (Array.isArray(row) ? row[3] : undefined);

export function create_board() {
	let clips = $state.raw<BoardClip[]>([]);
	// The board shows the list's first rows while the whole list is on its way.
	let partial = $state(false);
	// Until the first load has answered the board is neither cards nor empty.
	let answered = $state(false);
	let selected = $state('all');
	let search = $state('');
	let visible = $state(PAGE_SIZE);
	let order = $state.raw<number[]>([]);
	let titles = $state.raw<Record<string, string>>({});
	let stickers = $state.raw<Record<string, string>>({});
	let backup = $state.raw<Record<string, string>>({});
	let paused = $state.raw<Record<string, number>>({});
	let now_secs = $state(Math.floor(Date.now() / 1000));
	let copied = $state<number | null>(null);
	let open_menu = $state<number | null>(null);
	let expanded_island = $state<number | null>(null);

	// Card move animations stay still until these stamps (ms).
	let flip_quiet_until = 0;
	let drop_animate_until = 0;
	let copied_timer: ReturnType<typeof setTimeout> | undefined;

	// The store revision the list was read at, while the list is still as
	// that answer made it: a load asks whether the store has changed since,
	// and an unchanged store answers no list. A local change to the list
	// forgets it, so the next load reads the whole list again.
	let revision = '';
	// The rows that answer gave, which changes since it are applied to.
	let held_rows: ClipRow[] = [];
	const revisions = new WeakMap<ClipRow[], string>();
	// Lists made by applying changes to the held rows, and each held row's
	// record: a row such a list shares with the last one is unchanged.
	const merged = new WeakSet<ClipRow[]>();
	const record_of = new WeakMap<ClipRow, BoardClip>();
	// And back: the row each record was made from, so a record made again
	// between loads (a new minute's time) takes its row's place.
	const row_of = new WeakMap<BoardClip, ClipRow>();

	const spaces = create_spaces();
	const lower = create_lower_cache(searchable_text);
	const guards = create_guards(() => void loader.load_clips());
	const loader = create_clip_loader({
		guards,
		get_clips: async () => {
			// Marks for the page's own timeline (read by the benchmark).
			mark_once('clips-requested');
			try {
				const asked = revision;
				const base = held_rows;
				let answer = read_clips_answer(await invoke('get_clips', { since: asked }));
				mark_once('clips-answered');
				if (answer.tuples === null && answer.changes === null && asked !== '' && answer.revision === asked)
					return null;
				let rows: ClipRow[] | null = null;
				if (answer.changes && asked !== '')
					rows = merge_changes(base, answer.changes.changed as ClipRow[], answer.changes.order, row_id);
				if (rows) merged.add(rows);
				// Changes to a list this page no longer holds: the whole list.
				if (answer.changes && rows === null) answer = read_clips_answer(await invoke('get_clips', { since: '' }));
				rows ??= answer.tuples as ClipRow[];
				if (Array.isArray(rows) && answer.revision !== null) revisions.set(rows, answer.revision);
				return rows;
			} catch (error) {
				answered = true;
				throw error;
			}
		},
		apply: apply_rows,
		get_head: async () => {
			mark_once('head-requested');
			const rows = await invoke<ClipRow[]>('get_clips', { limit: HEAD_ROWS });
			mark_once('head-answered');
			return rows;
		},
		apply_head,
		on_schedule: () => (flip_quiet_until = Math.max(flip_quiet_until, Date.now() + 280))
	});

	const title_of = (clip: BoardClip) => clip_title(titles[String(clip.id)], spaces.label(clip.category));

	function apply_rows(rows: ClipRow[], still_latest: () => boolean): void {
		// A clip that did not change keeps its record, so its card is not
		// drawn again. In a list merged from changes an unchanged row is the
		// held one; in a whole list each row is new, and its clip's record is
		// most often one place from where it was.
		const before = clips;
		const whole = !merged.has(rows);
		let held: Map<number, BoardClip> | undefined;
		const held_record = (row: ClipRow, at: number): BoardClip | undefined => {
			const known = record_of.get(row);
			if (known || !whole) return known;
			const id = row[3];
			if (before[at]?.id === id) return before[at];
			if (before[at - 1]?.id === id) return before[at - 1];
			if (before[at + 1]?.id === id) return before[at + 1];
			if (!held) {
				held = new Map();
				for (const clip of before) held.set(clip.id, clip);
			}
			return held.get(id);
		};
		const next: BoardClip[] = new Array(rows.length);
		const ids = new Set<number>();
		for (let i = 0; i < rows.length; i++) {
			const row = rows[i];
			const time = relative_time(row[2]);
			const kept = held_record(row, i);
			const clip = kept && clip_of_row(kept, row, time) ? kept : to_board_clip(row, () => time);
			record_of.set(row, clip);
			row_of.set(clip, row);
			next[i] = clip;
			ids.add(clip.id);
		}
		prune_clip_contents(ids);
		lower.prune(ids);
		const kept = prune_clip_entries(ids, rows.length);
		const kept_titles = kept[K.customClipTitles];
		const kept_stickers = kept[K.customClipStickers];
		if (kept_titles) titles = kept_titles;
		if (kept_stickers) stickers = kept_stickers;
		if (!still_latest()) return;
		answered = true;
		partial = false;
		if (!same_clip_list(clips, next)) clips = next;
		revision = revisions.get(rows) ?? '';
		held_rows = rows;
		mark_once('clips-applied');
	}

	/**
	 * The first rows, before anything else is shown, when they decide the
	 * first page of the unfiltered board. Nothing is pruned by them, and the
	 * counts and the rest of the paging wait for the whole list.
	 */
	function apply_head(rows: ClipRow[]): Promise<void> | void {
		if (clips.length > 0 || selected !== 'all' || search !== '') return;
		const head = rows.map((row) => to_board_clip(row, relative_time));
		if (!head_decides_page(head, order, HEAD_ROWS)) return;
		partial = true;
		answered = true;
		clips = head;
		mark_once('head-applied');
		// The whole list's answer keeps the program busy for a while: it is
		// asked for once the first cards are on screen.
		return shown_on_screen();
	}

	const positions = $derived(order_positions(clips.map((clip) => clip.id), order));
	// Every clip in board order: a search only picks from it, it sorts nothing.
	// Without an order set by hand a list pinned first is already in board
	// order: most boards sort nothing.
	const ordered = $derived(
		order.length === 0 && pinned_first(clips) ? clips : sort_clips(clips, positions)
	);
	const memo = create_search_memo({ title: title_of, lower: lower.get });
	/** The clips of every space matching `query`, in board order. */
	const matching = (query: string) => memo.matching(ordered, query, [titles, spaces.data]);
	const sorted = $derived.by(() => {
		const found = matching(search);
		return selected === 'all' ? found : found.filter((clip) => space_test(clip, selected));
	});
	const shown = $derived(sorted.slice(0, visible));
	// The chips count with the trimmed query; most often the same answer as the board's.
	const trimmed_matches = $derived(matching(search.trim()));

	function find(id: number): BoardClip | undefined {
		return clips.find((clip) => clip.id === id);
	}

	/** The list changed here rather than by a load. */
	function change_locally(next: BoardClip[]): void {
		clips = next;
		revision = '';
	}

	function update(id: number, change: Partial<BoardClip>): void {
		change_locally(clips.map((clip) => (clip.id === id ? { ...clip, ...change } : clip)));
	}

	/** A local change: the list changes at once, reloads wait, a refusal puts it back. */
	async function mutate(
		id: number,
		change: Partial<BoardClip>,
		call: () => Promise<unknown>,
		failure: string
	): Promise<boolean> {
		const clip = find(id);
		if (!clip) return false;
		const before: Partial<BoardClip> = {};
		for (const key of Object.keys(change) as (keyof BoardClip)[]) (before as Record<string, unknown>)[key] = clip[key];
		const hold = guards.hold(GUARD_MS);
		update(id, change);
		try {
			await call();
			hold.extend(GUARD_AFTER_MS);
			return true;
		} catch (error) {
			update(id, before);
			console.error(failure, error);
			return false;
		}
	}

	function toggle_flag(id: number, flag: 'pinned' | 'saved'): Promise<boolean> {
		const clip = find(id);
		if (!clip) return Promise.resolve(false);
		const command = flag === 'pinned' ? 'toggle_pin' : 'toggle_save';
		const failure = flag === 'pinned' ? 'Failed to toggle pin:' : 'Failed to toggle save:';
		return mutate(id, { [flag]: !clip[flag] }, () => invoke(command, { id }), failure);
	}

	function write_stickers(next: Record<string, string>): void {
		stickers = next;
	}

	async function delete_board_clip(id: number): Promise<void> {
		forget_clip_content(id);
		const hold = guards.hold(LOCAL_GUARD_MS);
		const removed = find(id);
		change_locally(clips.filter((clip) => clip.id !== id));
		if (expanded_island === id) expanded_island = null;
		if (open_menu === id) open_menu = null;
		try {
			await invoke('delete_clip', { id });
		} catch (error) {
			console.error('Failed to delete clip:', error);
			hold.lift();
			loader.schedule_clip_reload(60);
			return;
		}
		// Only a clip the store has let go of loses its title, sticker and timer state.
		if (removed) {
			forget_clip_entries(id);
			titles = read_clip_titles() ?? {};
			stickers = read_clip_stickers() ?? {};
			backup = read_timer_sticker_backup() ?? {};
			if (String(id) in paused) set_paused(without(paused, id));
		}
	}

	function set_paused(next: Record<string, number>): void {
		paused = next;
		write_json(K.pausedTimers, next);
	}

	// Whether some clip counts down (a paused one does not).
	const counting_down = $derived(
		clips.some((clip) => clip.expiresAt !== null && !(String(clip.id) in paused))
	);

	async function expiry_sweep(): Promise<void> {
		now_secs = Math.floor(Date.now() / 1000);
		const due = clips.filter(
			(clip) => clip.expiresAt !== null && clip.expiresAt <= now_secs && !(String(clip.id) in paused)
		);
		if (due.length === 0) return;
		const ids = new Set(due.map((clip) => clip.id));
		change_locally(clips.filter((clip) => !ids.has(clip.id)));
		for (const id of ids) forget_clip_content(id);
		const hold: Hold = guards.hold(SWEEP_GUARD_MS);
		await Promise.allSettled([...ids].map((id) => invoke('delete_clip', { id })));
		hold.lift();
		loader.schedule_clip_reload(60);
	}

	async function copy_board_clip(id: number, text: string): Promise<void> {
		clearTimeout(copied_timer);
		copied = id;
		try {
			await copy_clip_from_view(id, text);
			copied_timer = setTimeout(() => {
				if (copied === id) copied = null;
			}, 900);
		} catch (error) {
			console.error('Failed to copy:', error);
			copied = null;
		}
	}

	function move_animation_ms(): number {
		const now = Date.now();
		if (guards.dragging) return 0;
		if (now < drop_animate_until) return 300;
		if (now < flip_quiet_until || shown.length > 24) return 0;
		return 180;
	}

	/** Relative times move on between loads too. */
	function refresh_times(): void {
		let changed = false;
		const next = clips.map((clip) => {
			const relativeTime = relative_time(clip.createdAt);
			if (relativeTime === clip.relativeTime) return clip;
			changed = true;
			const fresh = { ...clip, relativeTime };
			// The next merge finds this record for the row, not the one of the old time.
			const row = row_of.get(clip);
			if (row) {
				record_of.set(row, fresh);
				row_of.set(fresh, row);
			}
			return fresh;
		});
		if (changed) clips = next;
	}

	function read_stored(): void {
		order = read_clip_priority_order() ?? [];
		titles = read_clip_titles() ?? {};
		stickers = read_clip_stickers() ?? {};
		backup = read_timer_sticker_backup() ?? {};
	}

	/** Storage written by another window. */
	function storage_notice(key: string | null): void {
		if (key === K.clipPriorityOrder) order = read_clip_priority_order() ?? [];
		else if (key === K.customClipStickers) stickers = read_clip_stickers() ?? {};
		else if (key === K.timerStickerBackup) backup = read_timer_sticker_backup() ?? {};
		else if (key === K.customClipTitles) titles = read_clip_titles() ?? {};
		else if (key === K.categoryOrder) spaces.reread_order();
	}

	function clear_entries(): void {
		clear_clip_entries();
		titles = {};
		stickers = {};
		backup = {};
	}

	return {
		guards,
		loader,
		spaces,
		get clips() {
			return clips;
		},
		get shown() {
			return shown;
		},
		/** The sorted, filtered list, of which the board shows the first `visible`. */
		get sorted() {
			return sorted;
		},
		get left() {
			return partial ? 0 : Math.max(0, sorted.length - visible);
		},
		/** False until the first clip list (or its first rows) has landed, or failed. */
		get answered() {
			return answered;
		},
		/** True while the board shows only the list's first rows. */
		get partial() {
			return partial;
		},
		get selected() {
			return selected;
		},
		set selected(id: string) {
			if (id !== selected) visible = PAGE_SIZE;
			selected = id;
		},
		get search() {
			return search;
		},
		set search(text: string) {
			if (text !== search) visible = PAGE_SIZE;
			search = text;
		},
		show_more() {
			visible += PAGE_SIZE;
		},
		get order() {
			return order;
		},
		/** Every clip's place in the user's order (all clips, not only the shown ones). */
		get positions() {
			return positions;
		},
		set_order(next: number[]) {
			order = next;
			write_json(K.clipPriorityOrder, next);
		},
		get titles() {
			return titles;
		},
		get stickers() {
			return stickers;
		},
		get backup() {
			return backup;
		},
		set_backup(next: Record<string, string>) {
			backup = next;
			write_json(K.timerStickerBackup, next);
		},
		get paused() {
			return paused;
		},
		set_paused,
		get now_secs() {
			return now_secs;
		},
		get counting_down() {
			return counting_down;
		},
		/** Sets the page clock to now (the sweep keeps it going from there). */
		refresh_clock() {
			now_secs = Math.floor(Date.now() / 1000);
		},
		get copied() {
			return copied;
		},
		set copied(id: number | null) {
			copied = id;
		},
		get open_menu() {
			return open_menu;
		},
		set open_menu(id: number | null) {
			open_menu = id;
		},
		get expanded_island() {
			return expanded_island;
		},
		set expanded_island(id: number | null) {
			expanded_island = id;
		},
		title_of,
		/** How many clips each space of `ids` holds, under the trimmed search. */
		space_counts: (ids: readonly string[]) =>
			partial ? new Map<string, number>() : space_match_counts(trimmed_matches, ids),
		find,
		update,
		mutate,
		hold: (ms: number) => guards.hold(ms),
		toggle_pin: (id: number) => toggle_flag(id, 'pinned'),
		toggle_save: (id: number) => toggle_flag(id, 'saved'),
		delete_board_clip,
		copy_board_clip,
		expiry_sweep,
		move_animation_ms,
		animate_drop(ms: number) {
			drop_animate_until = Date.now() + ms;
		},
		save_clip_title(id: number, value: string) {
			titles = store_clip_title(id, value);
		},
		set_clip_sticker(id: number, sticker: string) {
			write_stickers(store_clip_sticker(id, sticker));
		},
		clip_sticker(id: number): string {
			return stickers[String(id)] ?? 'none';
		},
		read_stored,
		refresh_times,
		read_paused() {
			paused = read_paused_timers() ?? {};
		},
		storage_notice,
		clear_entries,
		load_clips: () => loader.load_clips(),
		schedule_clip_reload: (delay?: number) => loader.schedule_clip_reload(delay),
		dispose() {
			loader.dispose();
			guards.dispose();
			clearTimeout(copied_timer);
		}
	};
}

/** Settles once the next frame has been drawn (at once where nothing draws frames). */
function shown_on_screen(): Promise<void> {
	if (typeof requestAnimationFrame !== 'function') return Promise.resolve();
	return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));
}

function without<T>(map: Readonly<Record<string, T>>, id: number): Record<string, T> {
	const next = { ...map };
	delete next[String(id)];
	return next;
}

export type Board = ReturnType<typeof create_board>;

// The board's state: the clip list and its loads, the user's order, spaces,
// titles, stickers and timers, with the operations that change them.
// Components read the fields and call the operations; what is loaded or
// stored changes only through the operations.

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
import { Guards, type Hold } from './guards';
import { ClipLoader } from './reloads';
import { mark_once } from './timeline';
import { clip_title } from './stickers';
import { Spaces } from './spaces.svelte';
import { space_match_counts } from './spaces';
import { searchable_text } from './clip-text';
import { merge_changes, read_clips_answer } from '$lib/clips';
import { copy_clip_from_view, forget_clip_content, prune_clip_contents, relative_time } from './shared';

const GUARD_MS = 1200;
const GUARD_AFTER_MS = 400;
const LOCAL_GUARD_MS = 800;
const SWEEP_GUARD_MS = 600;
const row_id = (row: unknown) => (Array.isArray(row) ? row[3] : undefined);

export class Board {
	clips = $state.raw<BoardClip[]>([]);
	/** True while the board shows only the list's first rows (the whole list is on its way). */
	partial = $state(false);
	/** False until the first clip list (or its first rows) has landed, or failed:
	 * until then the board is neither cards nor empty. */
	answered = $state(false);
	order = $state.raw<number[]>([]);
	titles = $state.raw<Record<string, string>>({});
	stickers = $state.raw<Record<string, string>>({});
	backup = $state.raw<Record<string, string>>({});
	paused = $state.raw<Record<string, number>>({});
	now_secs = $state(Math.floor(Date.now() / 1000));
	copied = $state<number | null>(null);
	open_menu = $state<number | null>(null);
	expanded_island = $state<number | null>(null);
	#selected = $state('all');
	#search = $state('');
	#visible = $state(PAGE_SIZE);

	// Card move animations stay still until these stamps (ms).
	#flip_quiet_until = 0;
	#drop_animate_until = 0;
	#copied_timer: ReturnType<typeof setTimeout> | undefined;

	// The store revision the list was read at, while the list is still as
	// that answer made it: a load asks whether the store has changed since,
	// and an unchanged store answers no list. A local change to the list
	// forgets it, so the next load reads the whole list again.
	#revision = '';
	// The rows that answer gave, which changes since it are applied to.
	#held_rows: ClipRow[] = [];
	readonly #revisions = new WeakMap<ClipRow[], string>();
	// Lists made by applying changes to the held rows, and each held row's
	// record: a row such a list shares with the last one is unchanged.
	readonly #merged = new WeakSet<ClipRow[]>();
	readonly #record_of = new WeakMap<ClipRow, BoardClip>();
	// And back: the row each record was made from, so a record made again
	// between loads (a new minute's time) takes its row's place.
	readonly #row_of = new WeakMap<BoardClip, ClipRow>();

	readonly spaces = new Spaces();
	readonly #lower = create_lower_cache(searchable_text);
	readonly guards = new Guards(() => void this.loader.load_clips());
	readonly loader = new ClipLoader({
		guards: this.guards,
		get_clips: () => this.#get_clips(),
		apply: (rows, still_latest) => this.#apply_rows(rows, still_latest),
		get_head: async () => {
			mark_once('head-requested');
			const rows = await invoke<ClipRow[]>('get_clips', { limit: HEAD_ROWS });
			mark_once('head-answered');
			return rows;
		},
		apply_head: (rows) => this.#apply_head(rows),
		on_schedule: () => (this.#flip_quiet_until = Math.max(this.#flip_quiet_until, Date.now() + 280))
	});
	readonly #memo = create_search_memo({ title: (clip) => this.title_of(clip), lower: this.#lower.get });

	/** Every clip's place in the user's order (all clips, not only the shown ones). */
	positions = $derived(
		order_positions(
			this.clips.map((clip) => clip.id),
			this.order
		)
	);
	// Every clip in board order: a search only picks from it, it sorts nothing.
	// Without an order set by hand a list pinned first is already in board
	// order: most boards sort nothing.
	#ordered = $derived(
		this.order.length === 0 && pinned_first(this.clips) ? this.clips : sort_clips(this.clips, this.positions)
	);
	/** The sorted, filtered list, of which the board shows the first `visible`. */
	sorted = $derived.by(() => {
		const found = this.#matching(this.#search);
		const selected = this.#selected;
		return selected === 'all' ? found : found.filter((clip) => space_test(clip, selected));
	});
	shown = $derived(this.sorted.slice(0, this.#visible));
	left = $derived(this.partial ? 0 : Math.max(0, this.sorted.length - this.#visible));
	// The chips count with the trimmed query; most often the same answer as the board's.
	#trimmed_matches = $derived(this.#matching(this.#search.trim()));
	// Whether some clip counts down (a paused one does not).
	counting_down = $derived(this.clips.some((clip) => clip.expiresAt !== null && !(String(clip.id) in this.paused)));

	get selected(): string {
		return this.#selected;
	}

	/** A new space shows its first page. */
	set selected(id: string) {
		if (id !== this.#selected) this.#visible = PAGE_SIZE;
		this.#selected = id;
	}

	get search(): string {
		return this.#search;
	}

	/** A new search shows its first page. */
	set search(text: string) {
		if (text !== this.#search) this.#visible = PAGE_SIZE;
		this.#search = text;
	}

	show_more(): void {
		this.#visible += PAGE_SIZE;
	}

	set_order(next: number[]): void {
		this.order = next;
		write_json(K.clipPriorityOrder, next);
	}

	set_backup(next: Record<string, string>): void {
		this.backup = next;
		write_json(K.timerStickerBackup, next);
	}

	set_paused(next: Record<string, number>): void {
		this.paused = next;
		write_json(K.pausedTimers, next);
	}

	/** Sets the page clock to now (the sweep keeps it going from there). */
	refresh_clock(): void {
		this.now_secs = Math.floor(Date.now() / 1000);
	}

	title_of(clip: BoardClip): string {
		return clip_title(this.titles[String(clip.id)], this.spaces.label(clip.category));
	}

	/** How many clips each space of `ids` holds, under the trimmed search. */
	space_counts(ids: readonly string[]): Map<string, number> {
		return this.partial ? new Map<string, number>() : space_match_counts(this.#trimmed_matches, ids);
	}

	find(id: number): BoardClip | undefined {
		return this.clips.find((clip) => clip.id === id);
	}

	update(id: number, change: Partial<BoardClip>): void {
		this.#change_locally(this.clips.map((clip) => (clip.id === id ? { ...clip, ...change } : clip)));
	}

	/** A local change: the list changes at once, reloads wait, a refusal puts it back. */
	async mutate(
		id: number,
		change: Partial<BoardClip>,
		call: () => Promise<unknown>,
		failure: string
	): Promise<boolean> {
		const clip = this.find(id);
		if (!clip) return false;
		const before: Partial<BoardClip> = {};
		for (const key of Object.keys(change) as (keyof BoardClip)[]) (before as Record<string, unknown>)[key] = clip[key];
		const hold = this.guards.hold(GUARD_MS);
		this.update(id, change);
		try {
			await call();
			hold.extend(GUARD_AFTER_MS);
			return true;
		} catch (error) {
			this.update(id, before);
			console.error(failure, error);
			return false;
		}
	}

	hold(ms: number): Hold {
		return this.guards.hold(ms);
	}

	toggle_pin(id: number): Promise<boolean> {
		return this.#toggle_flag(id, 'pinned');
	}

	toggle_save(id: number): Promise<boolean> {
		return this.#toggle_flag(id, 'saved');
	}

	async delete_board_clip(id: number): Promise<void> {
		forget_clip_content(id);
		const hold = this.guards.hold(LOCAL_GUARD_MS);
		const removed = this.find(id);
		this.#change_locally(this.clips.filter((clip) => clip.id !== id));
		if (this.expanded_island === id) this.expanded_island = null;
		if (this.open_menu === id) this.open_menu = null;
		try {
			await invoke('delete_clip', { id });
		} catch (error) {
			console.error('Failed to delete clip:', error);
			hold.lift();
			this.loader.schedule_clip_reload(60);
			return;
		}
		// Only a clip the store has let go of loses its title, sticker and timer state.
		if (removed) {
			forget_clip_entries(id);
			this.titles = read_clip_titles() ?? {};
			this.stickers = read_clip_stickers() ?? {};
			this.backup = read_timer_sticker_backup() ?? {};
			if (String(id) in this.paused) this.set_paused(without(this.paused, id));
		}
	}

	async copy_board_clip(id: number, text: string): Promise<void> {
		clearTimeout(this.#copied_timer);
		this.copied = id;
		try {
			await copy_clip_from_view(id, text);
			this.#copied_timer = setTimeout(() => {
				if (this.copied === id) this.copied = null;
			}, 900);
		} catch (error) {
			console.error('Failed to copy:', error);
			this.copied = null;
		}
	}

	async expiry_sweep(): Promise<void> {
		const now_secs = Math.floor(Date.now() / 1000);
		this.now_secs = now_secs;
		const due = this.clips.filter(
			(clip) => clip.expiresAt !== null && clip.expiresAt <= now_secs && !(String(clip.id) in this.paused)
		);
		if (due.length === 0) return;
		const ids = new Set(due.map((clip) => clip.id));
		this.#change_locally(this.clips.filter((clip) => !ids.has(clip.id)));
		for (const id of ids) forget_clip_content(id);
		const hold: Hold = this.guards.hold(SWEEP_GUARD_MS);
		await Promise.allSettled([...ids].map((id) => invoke('delete_clip', { id })));
		hold.lift();
		this.loader.schedule_clip_reload(60);
	}

	move_animation_ms(): number {
		const now = Date.now();
		if (this.guards.dragging) return 0;
		if (now < this.#drop_animate_until) return 300;
		if (now < this.#flip_quiet_until || this.shown.length > 24) return 0;
		return 180;
	}

	animate_drop(ms: number): void {
		this.#drop_animate_until = Date.now() + ms;
	}

	save_clip_title(id: number, value: string): void {
		this.titles = store_clip_title(id, value);
	}

	set_clip_sticker(id: number, sticker: string): void {
		this.stickers = store_clip_sticker(id, sticker);
	}

	clip_sticker(id: number): string {
		return this.stickers[String(id)] ?? 'none';
	}

	read_stored(): void {
		this.order = read_clip_priority_order() ?? [];
		this.titles = read_clip_titles() ?? {};
		this.stickers = read_clip_stickers() ?? {};
		this.backup = read_timer_sticker_backup() ?? {};
	}

	/** Relative times move on between loads too. */
	refresh_times(): void {
		let changed = false;
		const next = this.clips.map((clip) => {
			const relativeTime = relative_time(clip.createdAt);
			if (relativeTime === clip.relativeTime) return clip;
			changed = true;
			const fresh = { ...clip, relativeTime };
			// The next merge finds this record for the row, not the one of the old time.
			const row = this.#row_of.get(clip);
			if (row) {
				this.#record_of.set(row, fresh);
				this.#row_of.set(fresh, row);
			}
			return fresh;
		});
		if (changed) this.clips = next;
	}

	read_paused(): void {
		this.paused = read_paused_timers() ?? {};
	}

	/** Storage written by another window. */
	storage_notice(key: string | null): void {
		if (key === K.clipPriorityOrder) this.order = read_clip_priority_order() ?? [];
		else if (key === K.customClipStickers) this.stickers = read_clip_stickers() ?? {};
		else if (key === K.timerStickerBackup) this.backup = read_timer_sticker_backup() ?? {};
		else if (key === K.customClipTitles) this.titles = read_clip_titles() ?? {};
		else if (key === K.categoryOrder) this.spaces.reread_order();
	}

	clear_entries(): void {
		clear_clip_entries();
		this.titles = {};
		this.stickers = {};
		this.backup = {};
	}

	load_clips(): Promise<void> {
		return this.loader.load_clips();
	}

	schedule_clip_reload(delay?: number): void {
		this.loader.schedule_clip_reload(delay);
	}

	dispose(): void {
		this.loader.dispose();
		this.guards.dispose();
		clearTimeout(this.#copied_timer);
	}

	/** The clips of every space matching `query`, in board order. */
	#matching(query: string): readonly BoardClip[] {
		return this.#memo.matching(this.#ordered, query, [this.titles, this.spaces.data]);
	}

	/** The list changed here rather than by a load. */
	#change_locally(next: BoardClip[]): void {
		this.clips = next;
		this.#revision = '';
	}

	#toggle_flag(id: number, flag: 'pinned' | 'saved'): Promise<boolean> {
		const clip = this.find(id);
		if (!clip) return Promise.resolve(false);
		const command = flag === 'pinned' ? 'toggle_pin' : 'toggle_save';
		const failure = flag === 'pinned' ? 'Failed to toggle pin:' : 'Failed to toggle save:';
		return this.mutate(id, { [flag]: !clip[flag] }, () => invoke(command, { id }), failure);
	}

	async #get_clips(): Promise<ClipRow[] | null> {
		// Marks for the page's own timeline (read by the benchmark).
		mark_once('clips-requested');
		try {
			const asked = this.#revision;
			const base = this.#held_rows;
			let answer = read_clips_answer(await invoke('get_clips', { since: asked }));
			mark_once('clips-answered');
			if (answer.tuples === null && answer.changes === null && asked !== '' && answer.revision === asked) return null;
			let rows: ClipRow[] | null = null;
			if (answer.changes && asked !== '')
				rows = merge_changes(base, answer.changes.changed as ClipRow[], answer.changes.order, row_id);
			if (rows) this.#merged.add(rows);
			// Changes to a list this page no longer holds: the whole list.
			if (answer.changes && rows === null) answer = read_clips_answer(await invoke('get_clips', { since: '' }));
			rows ??= answer.tuples as ClipRow[];
			if (Array.isArray(rows) && answer.revision !== null) this.#revisions.set(rows, answer.revision);
			return rows;
		} catch (error) {
			this.answered = true;
			throw error;
		}
	}

	#apply_rows(rows: ClipRow[], still_latest: () => boolean): void {
		// A clip that did not change keeps its record, so its card is not
		// drawn again. In a list merged from changes an unchanged row is the
		// held one; in a whole list each row is new, and its clip's record is
		// most often one place from where it was.
		const before = this.clips;
		const whole = !this.#merged.has(rows);
		const record_of = this.#record_of;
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
			this.#row_of.set(clip, row);
			next[i] = clip;
			ids.add(clip.id);
		}
		prune_clip_contents(ids);
		this.#lower.prune(ids);
		const kept = prune_clip_entries(ids, rows.length);
		const kept_titles = kept[K.customClipTitles];
		const kept_stickers = kept[K.customClipStickers];
		if (kept_titles) this.titles = kept_titles;
		if (kept_stickers) this.stickers = kept_stickers;
		if (!still_latest()) return;
		this.answered = true;
		this.partial = false;
		if (!same_clip_list(this.clips, next)) this.clips = next;
		this.#revision = this.#revisions.get(rows) ?? '';
		this.#held_rows = rows;
		mark_once('clips-applied');
	}

	/**
	 * The first rows, before anything else is shown, when they decide the
	 * first page of the unfiltered board. Nothing is pruned by them, and the
	 * counts and the rest of the paging wait for the whole list.
	 */
	#apply_head(rows: ClipRow[]): Promise<void> | void {
		if (this.clips.length > 0 || this.#selected !== 'all' || this.#search !== '') return;
		const head = rows.map((row) => to_board_clip(row, relative_time));
		if (!head_decides_page(head, this.order, HEAD_ROWS)) return;
		this.partial = true;
		this.answered = true;
		this.clips = head;
		mark_once('head-applied');
		// The whole list's answer keeps the program busy for a while: it is
		// asked for once the first cards are on screen.
		return shown_on_screen();
	}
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

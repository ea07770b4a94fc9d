// Loading the rows, statistics and stored data; reloads on clip changes; the
// one-second expiry sweep.

import { invoke } from '$lib/platform';
import { now, now_seconds } from './clock';
import { cancel_timer, restart_timer, type Popup } from './context';
import { reload_blocked } from './guards';
import {
	apply_changes,
	read_clips_answer,
	runs_out,
	same_rows,
	to_popup_rows,
	with_fresh_times,
	type ListedRows,
	type PopupRow
} from './rows';
import { follow_selection } from './visible';

export const ROWS_DEBOUNCE_MS = 120;
const SWEEP_MS = 1000;
export const STATS_DEBOUNCE_MS = 150;

/** `first`: the load an open starts. It, and any load started while the
 * popup was hidden or before the latest open or close, selects the first
 * visible row unless the user has chosen one since the open; a load started
 * while the popup is shown keeps the selected clip, so a reading user's
 * selection does not jump. */
export async function reload_rows(p: Popup, { first = false } = {}): Promise<void> {
	const s = p.s;
	if (reload_blocked(s, now())) return;
	const seq = ++s.loadSeq;
	const generation = s.openGeneration;
	// A load that overtakes an open's own load takes its place there too.
	if (first) s.openLoadPending = true;
	const fromOpen = first || !s.shown || s.openLoadPending;
	// Rows still as an answer made them are not read again while the store
	// has not changed since: the open of an unchanged history parses nothing.
	const held = s.listed?.rows === s.rows ? s.listed : null;
	let rows: PopupRow[];
	let listed: ListedRows | null = null;
	let loaded = true;
	try {
		let answer = read_clips_answer(await invoke('get_clips', { since: held?.revision ?? '' }));
		const changed = answer.changes && held ? apply_changes(held, answer.changes, p.shared.relative_time) : null;
		// Changes to a list this page no longer holds: the whole list.
		if (answer.changes && !changed) answer = read_clips_answer(await invoke('get_clips', { since: '' }));
		if (changed) {
			rows = changed;
		} else if (answer.tuples === null && held !== null && answer.revision === held.revision) {
			rows = with_fresh_times(held.rows, p.shared.relative_time);
		} else {
			rows = to_popup_rows(answer.tuples, p.shared.relative_time);
		}
		if (answer.revision !== null) listed = { revision: answer.revision, rows };
	} catch (error) {
		console.error('Failed to load clips:', error);
		rows = [];
		loaded = false;
	}
	// Only the latest load lands, and a change made while its answer
	// travelled wins over it.
	if (seq !== s.loadSeq || reload_blocked(s, now())) return;
	s.openLoadPending = false;
	if (!same_rows(s.rows, rows)) {
		const selected = p.list.visible[s.selectedIndex]?.id;
		s.rows = rows;
		const top = (fromOpen || s.openGeneration !== generation) && !s.selectionChosen;
		s.selectedIndex = top ? 0 : follow_selection(p.list.visible, selected);
	}
	s.listed = listed && { ...listed, rows: s.rows };
	if (!loaded) return;
	const ids = new Set(rows.map((r) => r.id));
	p.shared.prune_clip_contents(ids);
	// A full answer may leave older clips out: the store keeps their entries then.
	queueMicrotask(() => {
		const { titles, stickers } = p.store.prune(ids, rows.length);
		if (titles) p.s.titles = titles;
		if (stickers) p.s.stickers = stickers;
	});
}

export async function reload_stats(p: Popup): Promise<void> {
	try {
		const answer = await invoke<unknown>('get_clip_stats');
		const [total, today] = Array.isArray(answer) ? answer : [];
		p.s.stats = typeof total === 'number' && typeof today === 'number' ? { total, today } : null;
	} catch (error) {
		console.error('Failed to load clip stats:', error);
		p.s.stats = null;
	}
}

// Every open reads these again; an unchanged value keeps its object, so the
// rows drawn from it are not redrawn.
function unless_same<T>(previous: T, next: T): T {
	return JSON.stringify(previous) === JSON.stringify(next) ? previous : next;
}

export function reload_categories(p: Popup): void {
	p.s.categories = unless_same(p.s.categories, p.store.categories(p.s.categories));
	p.s.stickers = unless_same(p.s.stickers, p.store.stickers());
}

export function reload_priority(p: Popup): void {
	p.s.priority = unless_same(p.s.priority, p.store.priority(p.s.priority));
}

/** The paused timers, read at every open: an unchanged map keeps its
 * object, so the visible list is not worked out again. */
export function reload_paused(p: Popup): void {
	p.s.pausedTimers = unless_same(p.s.pausedTimers, p.store.paused_timers());
}

/** Reads what the page keeps from client storage (mount). */
export function read_stored(p: Popup): void {
	p.s.titles = p.store.titles();
	reload_categories(p);
	p.s.backups = p.store.backups();
	reload_priority(p);
}

/** A storage change from another window. */
export function on_storage_change(p: Popup, key: string | null): void {
	const keys = [
		'corvane.categoryLabels',
		'corvane.customCategories',
		'corvane.categoryColors',
		'corvane.clipPriorityOrder',
		'corvane.categoryOrder',
		'corvane.customClipStickers',
		'corvane.timerStickerBackup',
		'corvane-paused-timers',
		'corvane.categorySymbols',
		'corvane.customClipTitles'
	];
	if (key === null || !keys.includes(key)) return;
	reload_categories(p);
	if (key === 'corvane.clipPriorityOrder') reload_priority(p);
	if (key === 'corvane.timerStickerBackup') p.s.backups = p.store.backups();
	if (key === 'corvane-paused-timers') reload_paused(p);
	if (key === 'corvane.customClipTitles') p.s.titles = p.store.titles();
}

/** `clips-changed`: one stats reload and one rows reload after a burst. */
export function on_clips_changed(p: Popup): void {
	restart_timer(p, 'statsReload', STATS_DEBOUNCE_MS, () => void reload_stats(p));
	schedule_rows_reload(p, ROWS_DEBOUNCE_MS);
}

// A change a guard turned away is not lost: its reload waits until the guard lapses.
function schedule_rows_reload(p: Popup, ms: number): void {
	restart_timer(p, 'rowsReload', ms, () => {
		if (!reload_blocked(p.s, now())) return void reload_rows(p);
		schedule_rows_reload(p, Math.max(p.s.guardUntil - now(), 0) + ROWS_DEBOUNCE_MS);
	});
}

/** Every second: drop and delete the clips whose time ran out. A paused
 * timer is left alone, whatever its clip's stored expiry. */
export function sweep_expired(p: Popup): void {
	const s = p.s;
	const now_s = now_seconds();
	s.nowS = now_s;
	const expired = s.rows.filter((r) => runs_out(r, now_s, s.pausedTimers));
	if (expired.length === 0) return;
	const gone = new Set(expired);
	s.rows = s.rows.filter((r) => !gone.has(r));
	for (const r of expired) {
		p.shared.forget_clip_content(r.id);
		invoke('delete_clip', { id: r.id }).catch(() => {});
	}
}

/** Sweeps now and then every second while the popup is shown. A hidden popup
 * sets no timer: its rows are reloaded, without the expired ones, when it
 * opens. */
export function sweep_while_shown(p: Popup): void {
	if (!p.s.shown) return;
	sweep_expired(p);
	restart_timer(p, 'sweep', SWEEP_MS, () => sweep_while_shown(p));
}

export function stop_reloads(p: Popup): void {
	cancel_timer(p, 'statsReload');
	cancel_timer(p, 'rowsReload');
}

// What a row's buttons do: save, pin, delete, download, colour formats, rename.
// Each change shows at once and is then sent; a guard keeps reloads off meanwhile.

import { invoke } from '$lib/platform';
import { now } from './clock';
import { cancel_timer, restart_timer, type Popup } from './context';
import { guard_for } from './guards';
import { reload_rows } from './loading';
import { TITLE_MAX_LENGTH, action_runs, download_filename } from './row-action-rules';
import { changed_row, type PopupRow } from './rows';
import { follow_selection } from './visible';

const SAVE_GUARD_MS = 2000;
const SAVE_SETTLED_GUARD_MS = 600;
const ANIMATION_RESUME_MS = 280;
const PIN_GUARD_MS = 1800;
const PIN_SETTLED_GUARD_MS = 500;
const DELETE_GUARD_MS = 800;
const DOWNLOADED_MARK_MS = 1500;
const FORMAT_COPIED_MS = 1300;

/** A button acts on pointer-down; a repeat of the same action within 180 ms is dropped. */
export function run_row_action(p: Popup, e: Event, action: string, id: number, run: () => unknown): void {
	e.preventDefault();
	e.stopPropagation();
	if (action_runs(p.s.actionMemory, action, id, now())) void run();
}

function flip(p: Popup, id: number, field: 'saved' | 'pinned'): PopupRow | undefined {
	const at = p.s.rows.findIndex((r) => r.id === id);
	if (at < 0) return undefined;
	const next = changed_row(p.s.rows[at], { [field]: !p.s.rows[at][field] });
	p.s.rows = p.s.rows.with(at, next);
	return next;
}

export async function toggle_row_save(p: Popup, id: number): Promise<void> {
	const s = p.s;
	if (!s.rows.some((r) => r.id === id)) return;
	s.savesInFlight += 1;
	s.animationsOn = false;
	guard_for(s, now(), SAVE_GUARD_MS);
	cancel_timer(p, 'animationSettle');
	flip(p, id, 'saved');
	try {
		await invoke('toggle_save', { id });
	} catch (error) {
		flip(p, id, 'saved');
		console.error('Failed to toggle save:', error);
	} finally {
		s.savesInFlight = Math.max(0, s.savesInFlight - 1);
		guard_for(s, now(), s.savesInFlight > 0 ? SAVE_GUARD_MS : SAVE_SETTLED_GUARD_MS);
		restart_timer(p, 'animationSettle', ANIMATION_RESUME_MS, () => {
			if (s.savesInFlight === 0) s.animationsOn = true;
		});
	}
}

function pin_and_follow(p: Popup, id: number): void {
	flip(p, id, 'pinned');
	p.s.selectedIndex = follow_selection(p.list.visible, id);
}

export async function toggle_row_pin(p: Popup, id: number): Promise<void> {
	const s = p.s;
	if (!s.rows.some((r) => r.id === id)) return;
	guard_for(s, now(), PIN_GUARD_MS);
	pin_and_follow(p, id);
	try {
		await invoke('toggle_pin', { id });
	} catch (error) {
		pin_and_follow(p, id);
		console.error('Failed to toggle pin:', error);
	} finally {
		guard_for(s, now(), PIN_SETTLED_GUARD_MS);
	}
}

export async function delete_row(p: Popup, id: number): Promise<void> {
	const s = p.s;
	p.shared.forget_clip_content(id);
	guard_for(s, now(), DELETE_GUARD_MS);
	s.rows = s.rows.filter((r) => r.id !== id);
	p.store.forget(id);
	s.stickers = p.store.stickers();
	s.backups = p.store.backups();
	s.titles = p.store.titles();
	try {
		await invoke('delete_clip', { id });
	} catch (error) {
		console.error('Failed to delete clip:', error);
		s.guardUntil = 0;
		await reload_rows(p);
	}
}

function thumbnail_of(p: Popup, id: number): { thumb: string; from: DOMRect | null } {
	const img = p.el.list?.querySelector<HTMLImageElement>(`[data-id="${id}"] img`);
	if (!img) return { thumb: '', from: null };
	const source = img.currentSrc || img.src || '';
	const r = img.getBoundingClientRect();
	return {
		thumb: p.shared.is_image_source(source) ? source : '',
		from: r
	};
}

export async function download_row_image(p: Popup, row: PopupRow): Promise<void> {
	const s = p.s;
	const id = row.id;
	if (s.downloadingIds.includes(id)) return;
	s.downloadingIds = [...s.downloadingIds, id];
	const filename = download_filename(p.list.title_of(row), id);
	const { thumb, from } = thumbnail_of(p, id);
	const run = ++s.downloadRuns;
	s.download = {
		run,
		filename,
		thumb,
		from: from && { left: from.left, top: from.top, width: from.width, height: from.height },
		phase: 'saving',
		path: ''
	};
	try {
		const content = await p.shared.load_clip_content(id, row.text);
		// Only image data goes to a file; anything else would be saved as it is.
		if (!p.shared.is_image_source(content)) throw 'the clip holds no image';
		const path = await invoke<unknown>('download_image', { content, filename });
		if (typeof path !== 'string' || path === '') throw 'no file was written';
		if (s.download?.run === run) s.download = { ...s.download, phase: 'done', path };
		s.downloadedId = id;
		restart_timer(p, 'downloaded', DOWNLOADED_MARK_MS, () => {
			if (s.downloadedId === id) s.downloadedId = null;
		});
	} catch (error) {
		if (s.download?.run === run) s.download = { ...s.download, phase: 'error' };
		console.error('Failed to download image:', error);
	} finally {
		s.downloadingIds = s.downloadingIds.filter((x) => x !== id);
	}
}

/** The HUD's reveal: only the path the download answered. */
export async function reveal_download(p: Popup): Promise<void> {
	const d = p.s.download;
	if (!d || d.phase !== 'done' || d.path === '') return;
	try {
		await invoke('reveal_file', { path: d.path });
	} catch (error) {
		console.error('Failed to reveal file:', error);
	}
}

export async function copy_colour_format(p: Popup, id: number, value: string, format: 'HEX' | 'RGB'): Promise<void> {
	const parsed = p.shared.parse_color(value);
	if (!parsed) return;
	const key = `${id}-${format}`;
	try {
		await invoke('copy_clip', { content: format === 'HEX' ? parsed.hex : parsed.rgb });
		p.s.formatCopiedKey = key;
		restart_timer(p, 'formatCopied', FORMAT_COPIED_MS, () => {
			if (p.s.formatCopiedKey === key) p.s.formatCopiedKey = null;
		});
	} catch (error) {
		console.error('Failed to copy format text:', error);
	}
}

export function start_rename(p: Popup, id: number): void {
	p.s.renamingId = id;
}

export function save_title(p: Popup, id: number, value: string): void {
	if (p.s.renamingId !== id) return;
	p.s.titles = p.store.set_title(id, value.trim().slice(0, TITLE_MAX_LENGTH));
	p.s.renamingId = null;
}

export function cancel_rename(p: Popup): void {
	p.s.renamingId = null;
}

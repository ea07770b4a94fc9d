// The Universal Paste Queue as the popup shows and switches it; the filter
// buttons and clearing the history.

import { invoke } from '$lib/platform';
import type { Popup } from './context';
import { reload_rows } from './loading';
import { PAGE_SIZE } from './paging';
import { select_first } from './selection';

export async function reload_queue(p: Popup): Promise<void> {
	const s = p.s;
	try {
		s.queueOn = (await invoke<unknown>('get_universal_paste')) === true;
		if (s.queueOn) {
			s.queueItems = texts(await invoke('get_queue_items'));
			const shortcut = await invoke<unknown>('get_paste_queue_shortcut');
			if (typeof shortcut === 'string') s.pasteShortcut = shortcut;
		} else {
			s.queueItems = [];
		}
	} catch (error) {
		console.error('Failed to load queue:', error);
	}
}

function texts(answer: unknown): string[] {
	return Array.isArray(answer) ? answer.filter((t): t is string => typeof t === 'string') : [];
}

export async function toggle_queue_mode(p: Popup): Promise<void> {
	const s = p.s;
	const on = !s.queueOn;
	s.queueOn = on;
	if (!on) s.queueItems = [];
	try {
		await invoke('set_universal_paste', { enable: on });
	} catch (error) {
		// Only a refused switch puts the old state back.
		console.error('Failed to toggle queue mode:', error);
		s.queueOn = !on;
		return;
	}
	try {
		await p.shared.send_settings_changed({ kind: 'universal-paste', enabled: on });
	} catch {
		// best effort
	}
	if (!on) return;
	try {
		s.queueItems = texts(await invoke('get_queue_items'));
	} catch (error) {
		// The switch took: the panel stays on, empty.
		console.error('Failed to toggle queue mode:', error);
		s.queueItems = [];
	}
}

/** `universal-paste-changed` and the "universal-paste" message. */
export function on_universal_paste(p: Popup, enabled: unknown): void {
	if (typeof enabled !== 'boolean') return;
	p.s.queueOn = enabled;
	if (enabled) void reload_queue(p);
	else p.s.queueItems = [];
}

export function on_paste_shortcut_changed(p: Popup, payload: unknown): void {
	const shortcut = (payload as { shortcut?: unknown } | null)?.shortcut;
	if (typeof shortcut === 'string' && shortcut !== '') p.s.pasteShortcut = shortcut;
}

export async function clear_popup_queue(p: Popup): Promise<void> {
	try {
		await invoke('clear_queue');
		p.s.queueItems = [];
	} catch (error) {
		console.error('Failed to clear queue:', error);
	}
}

export async function clear_popup_history(p: Popup): Promise<void> {
	const s = p.s;
	try {
		await invoke('clear_all_clips');
	} catch (error) {
		console.error('Failed to clear history:', error);
		return;
	}
	s.clearConfirmOpen = false;
	s.stickers = {};
	s.backups = {};
	s.titles = {};
	p.store.remove_clip_maps();
	await reload_rows(p);
}

export function set_filter(p: Popup, id: string): void {
	p.s.filter = id;
	p.s.pageSize = PAGE_SIZE;
	p.s.sheetOpen = false;
	select_first(p);
}

/** The Saved and Pinned buttons: a second press goes back to every clip. */
export function toggle_filter(p: Popup, id: 'saved' | 'pinned'): void {
	set_filter(p, p.s.filter === id ? 'all' : id);
}

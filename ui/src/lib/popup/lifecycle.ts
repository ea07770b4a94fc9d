// Opening and closing the popup page, focus loss, the header drag and the
// settings shortcut.

import { tick } from 'svelte';
import { EVENTS, emit, getCurrentWindow, getWindowByLabel, invoke } from '$lib/platform';
import { next_frame, now, prefers_reduced_motion, sleep } from './clock';
import { cancel_timer, restart_timer, type Popup } from './context';
import { HEADER_DRAG_END_GRACE_MS, HEADER_DRAG_GRACE_MS, blur_closes } from './focus-rule';
import {
	reload_categories,
	reload_paused,
	reload_priority,
	reload_rows,
	reload_stats,
	sweep_while_shown
} from './loading';
import { accept_open } from './open-gate';
import { PAGE_SIZE } from './paging';
import { reload_queue } from './queue';
import { scroll_list_to_top, select_first } from './selection';

const SPLASH_MS = 250;
const SPLASH_REDUCED_MS = 60;
const SPLASH_REMOVAL_MS = 300;
const IGNORE_CURSOR_WAIT_MS = 260;

function focus_search(p: Popup): void {
	p.el.search?.focus();
}

export async function open_popup_page(p: Popup, seq?: number): Promise<void> {
	const s = p.s;
	const t = now();
	if (!accept_open(s.gate, seq, t)) return;
	const g = ++s.openGeneration;
	s.opening = true;
	s.lastOpenStamp = t;

	s.closing = false;
	s.sheetOpen = false;
	s.animationsOn = false;
	// Every open starts on the first row (pinned first, then newest), at the
	// list's top, and its load keeps it there unless the user moves it first.
	s.selectionChosen = false;
	select_first(p);
	reload_paused(p);
	s.shown = true;
	s.everShown = true;
	s.revealed = false;
	cancel_timer(p, 'splashRemoval');
	s.splashLeaving = false;
	s.splashVisible = true;

	sweep_while_shown(p);
	void reload_rows(p, { first: true });
	void reload_queue(p);
	void reload_stats(p);
	queueMicrotask(() => {
		reload_categories(p);
		reload_priority(p);
	});

	const stale = () => s.openGeneration !== g || s.closing || !s.shown;
	try {
		await tick();
		if (stale()) return;
		focus_search(p);
		await sleep(prefers_reduced_motion() ? SPLASH_REDUCED_MS : SPLASH_MS);
		if (stale()) return;
		s.splashLeaving = true;
		s.revealed = true;
		restart_timer(p, 'splashRemoval', SPLASH_REMOVAL_MS, () => {
			if (s.openGeneration === g) s.splashVisible = false;
		});
		await next_frame();
		if (stale()) return;
		s.animationsOn = true;
		focus_search(p);
	} finally {
		if (s.openGeneration === g) {
			s.opening = false;
			s.lastOpenStamp = now();
		}
	}
}

export async function close_popup_page(p: Popup): Promise<void> {
	const s = p.s;
	if (s.closing) return;
	s.closing = true;
	// The next open shows the list from its top: scrolled now, while the
	// page is laid out, the open need not lay it out to scroll.
	scroll_list_to_top(p);
	const g = ++s.openGeneration;
	s.opening = false;
	s.animationsOn = false;
	s.revealed = false;
	s.shown = false;
	cancel_timer(p, 'splashRemoval');
	s.splashVisible = false;
	s.splashLeaving = false;
	s.searchText = '';
	s.filter = 'all';
	s.pageSize = PAGE_SIZE;
	s.sheetOpen = false;
	s.clearConfirmOpen = false;
	s.copiedId = null;
	try {
		const win = getCurrentWindow();
		const ignoring = win.setIgnoreCursorEvents(true).catch(() => {});
		// The native open takes the pointer back before it shows the window,
		// so a request answered after an open began may have been carried
		// out after it: that open asks for the pointer again.
		void ignoring.then(() => {
			if (s.openGeneration !== g && s.shown) void win.setIgnoreCursorEvents(false).catch(() => {});
		});
		await Promise.race([ignoring, sleep(IGNORE_CURSOR_WAIT_MS)]);
		// An open that arrived meanwhile owns the window now: leave it shown.
		if (s.openGeneration === g) await win.hide().catch(() => {});
	} finally {
		s.closing = false;
	}
}

export function on_focus_changed(p: Popup, focused: unknown): void {
	if (focused !== false) return;
	const s = p.s;
	const closes = blur_closes(
		{
			windowDragging: s.windowDragging,
			focusGraceUntil: s.focusGraceUntil,
			rowDragging: s.rowDragId !== null,
			opening: s.opening,
			closing: s.closing,
			lastOpenStamp: s.lastOpenStamp
		},
		now()
	);
	if (closes) void close_popup_page(p);
}

const NO_DRAG = 'button, input, textarea, select, a, label, .act-btn, .icon-btn';

/** Mouse-down in the header: drag the window, keeping focus loss from closing it. */
export async function header_mouse_down(p: Popup, e: MouseEvent): Promise<void> {
	if ((e.target as Element | null)?.closest?.(NO_DRAG)) return;
	e.preventDefault();
	e.stopPropagation();
	const s = p.s;
	s.windowDragging = true;
	s.focusGraceUntil = Math.max(s.focusGraceUntil, now() + HEADER_DRAG_GRACE_MS);
	cancel_timer(p, 'dragEnd');
	try {
		await getCurrentWindow().startDragging();
	} catch (error) {
		console.error('drag failed', error);
	}
	s.focusGraceUntil = Math.max(s.focusGraceUntil, now() + HEADER_DRAG_END_GRACE_MS);
	restart_timer(p, 'dragEnd', HEADER_DRAG_END_GRACE_MS, () => {
		s.windowDragging = false;
	});
}

export async function open_settings(p: Popup): Promise<void> {
	await close_popup_page(p).catch(() => {});
	try {
		await invoke('show_settings_window');
	} catch (error) {
		console.error('Failed to open settings:', error);
		try {
			const settings = await getWindowByLabel('settings');
			if (!settings) return;
			await settings.show();
			await settings.setFocus();
			await emit(EVENTS.settingsOpen, {});
		} catch (fallbackError) {
			console.error('Failed to open settings:', fallbackError);
		}
	}
}

// Creating the popup page and mounting it: listeners, the page hook of the
// native open protocol; the answered function tears it down.

import { EVENTS, getCurrentWindow, listen, type UnlistenFn } from '$lib/platform';
import type { Popup, SharedHelpers } from './context';
import { close_popup_page, on_focus_changed, open_popup_page } from './lifecycle';
import { ListModel } from './list-model.svelte';
import {
	on_clips_changed,
	on_storage_change,
	read_stored,
	reload_categories,
	reload_paused,
	reload_rows,
	reload_stats,
	stop_reloads
} from './loading';
import { open_number } from './open-gate';
import { PopupState } from './page-state.svelte';
import { on_key_down } from './pick';
import { on_paste_shortcut_changed, on_universal_paste, reload_queue } from './queue';
import { note_pointer_move } from './selection';
import { end_row_drag, stop_drag_timers } from './row-drag';
import type { PopupStore } from './store';

declare global {
	interface Window {
		__corvaneOpen?: (seq: unknown) => void;
		__corvanePendingOpen?: unknown;
	}
}

export function create_popup(shared: SharedHelpers, store: PopupStore): Popup {
	const s = new PopupState();
	return { s, list: new ListModel(s, shared), store, shared, timers: {}, el: {} };
}

/** The page's focus listener lives from its creation on, before the mount. */
export function listen_focus(p: Popup): Promise<UnlistenFn> {
	return getCurrentWindow().onFocusChanged(({ payload }) => on_focus_changed(p, payload));
}

function payload_of(value: unknown): Record<string, unknown> {
	return typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
}

/** Mounts the page (after the storage migration); answers the teardown. */
export function mount_popup(p: Popup): () => void {
	const s = p.s;
	const offs: (() => void)[] = [];
	let torn = false;
	const keep = (pending: Promise<UnlistenFn>) =>
		pending.then(
			(off) => (torn ? off() : offs.push(off)),
			(error) => console.error('Failed to listen:', error)
		);

	const keys = (e: KeyboardEvent) => on_key_down(p, e);
	window.addEventListener('keydown', keys, { capture: true });
	offs.push(() => window.removeEventListener('keydown', keys, { capture: true }));
	// Before any row sees a pointer move: did the pointer itself move?
	const moves = (e: PointerEvent) => note_pointer_move(p, e);
	window.addEventListener('pointermove', moves, { capture: true, passive: true });
	offs.push(() => window.removeEventListener('pointermove', moves, { capture: true }));

	s.theme = p.store.theme();

	void reload_queue(p);
	keep(listen(EVENTS.queueUpdated, () => void reload_queue(p)));
	keep(listen(EVENTS.pasteQueueShortcutChanged, ({ payload }) => on_paste_shortcut_changed(p, payload)));

	read_stored(p);

	const logo = new Image();
	logo.src = '/corvane-logo.png';

	window.__corvaneOpen = (seq) => void open_popup_page(p, open_number(seq));
	if (window.__corvanePendingOpen) {
		const pending = window.__corvanePendingOpen;
		window.__corvanePendingOpen = false;
		void open_popup_page(p, open_number(pending));
	}
	offs.push(() => {
		delete window.__corvaneOpen;
	});

	offs.push(p.store.on_change((key) => on_storage_change(p, key)));
	keep(listen(EVENTS.popupOpen, ({ payload }) => void open_popup_page(p, open_number(payload_of(payload).seq))));
	keep(listen(EVENTS.popupClose, () => void close_popup_page(p)));

	reload_paused(p);
	void reload_rows(p);
	void reload_stats(p);

	keep(listen(EVENTS.clipsChanged, () => on_clips_changed(p)));
	keep(listen(EVENTS.universalPasteChanged, ({ payload }) => on_universal_paste(p, payload_of(payload).enabled)));
	keep(
		listen(EVENTS.settingsChanged, ({ payload }) => {
			const m = payload_of(payload);
			if (m.kind === 'categories') reload_categories(p);
			else if (m.kind === 'universal-paste') on_universal_paste(p, m.enabled);
		})
	);

	return () => {
		torn = true;
		end_row_drag();
		stop_reloads(p);
		stop_drag_timers(p);
		for (const t of Object.values(p.timers)) if (t !== undefined) clearTimeout(t);
		for (const off of offs.splice(0)) off();
	};
}

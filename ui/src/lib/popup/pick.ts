// Picking a row (copy back and close) and the window's key handler.

import { tick } from 'svelte';
import { next_frame, sleep } from './clock';
import type { Popup } from './context';
import { close_popup_page, open_settings } from './lifecycle';
import { arrow_down, arrow_up } from './paging';
import { offset_to_show } from './row-window';
import { choose_row } from './selection';

const PICK_HOLD_MS = 280;

export async function pick_row(p: Popup, id: number, text: string): Promise<void> {
	const s = p.s;
	if (s.picking || s.closing) return;
	s.picking = true;
	s.copiedId = id;
	const g = s.openGeneration;
	await tick();
	await next_frame();
	let failed = false;
	const copy = Promise.resolve()
		.then(() => p.shared.copy_clip_from_view(id, text))
		.catch((error) => {
			console.error('Failed to copy:', error);
			failed = true;
		});
	await Promise.all([copy, sleep(PICK_HOLD_MS)]);
	if (failed || s.closing || s.openGeneration !== g) {
		s.copiedId = null;
		s.picking = false;
		return;
	}
	try {
		await close_popup_page(p);
	} finally {
		s.picking = false;
	}
}

function scroll_selected_into_view(p: Popup): void {
	void tick().then(() => {
		// Rows far from the view are not built, so the offset is worked out
		// from the row's index rather than asked of its element.
		const list = p.el.list;
		const index = p.s.selectedIndex;
		if (!list || index < 0 || index >= p.list.drawn.length) return;
		const to = offset_to_show(index, list.scrollTop, list.clientHeight);
		if (to !== null) list.scrollTop = to;
	});
}

/** Enter on these picks nothing: they act themselves. */
function acts_on_enter(target: EventTarget | null, p: Popup): boolean {
	if (!(target instanceof Element)) return false;
	if (target === p.el.search) return false;
	return target.closest('button, a, textarea, select, input, [role="button"]') !== null;
}

export function on_key_down(p: Popup, e: KeyboardEvent): void {
	const s = p.s;
	if ((e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && (e.key === ',' || e.code === 'Comma')) {
		e.preventDefault();
		e.stopPropagation();
		void open_settings(p);
		return;
	}
	// The rename field keeps Enter and Escape to itself: save or cancel only.
	if ((e.key === 'Enter' || e.key === 'Escape') && (e.target as Element | null)?.closest?.('.row-title-input')) return;
	if (e.key === 'Escape') {
		if (s.sheetOpen) {
			e.preventDefault();
			s.sheetOpen = false;
		} else {
			void close_popup_page(p);
		}
		return;
	}
	if (!s.shown || s.sheetOpen) return;
	const count = p.list.visible.length;
	if (e.key === 'ArrowDown') {
		e.preventDefault();
		const next = arrow_down({ selectedIndex: s.selectedIndex, pageSize: s.pageSize }, count);
		choose_row(p, next.selectedIndex);
		s.pageSize = next.pageSize;
		scroll_selected_into_view(p);
	} else if (e.key === 'ArrowUp') {
		e.preventDefault();
		choose_row(p, arrow_up({ selectedIndex: s.selectedIndex, pageSize: s.pageSize }).selectedIndex);
		scroll_selected_into_view(p);
	} else if (e.key === 'Enter' && !s.clearConfirmOpen && !acts_on_enter(e.target, p)) {
		const row = p.list.visible[s.selectedIndex];
		if (row) void pick_row(p, row.id, row.text);
	}
}

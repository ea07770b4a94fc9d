// Reordering rows by dragging one with the pointer. The drag holds the pointer
// (capture), and a cancelled pointer, a lost capture or a window blur end it as
// a drop on nothing, so the popup never stays stuck in a drag.

import { tick } from 'svelte';
import { next_frame, now } from './clock';
import { cancel_timer, restart_timer, type Lifter, type Popup } from './context';
import {
	CLICK_BLOCK_MS,
	EDGE_SCROLL_MS,
	SETTLE_GUARD_MS,
	TARGET_SEARCH_MS,
	edge_scroll_delta,
	find_row_target,
	move_in_order,
	past_threshold,
	type EdgeBand
} from '$lib/clips/drag-geometry';

/** The list scrolls within 40 px of its edges, no faster beyond them. */
const EDGE_BAND: EdgeBand = { px: 40, capped: true };
const FAST_MOVE_MS = 450;
const JUST_DROPPED_MS = 420;
const NO_DRAG =
	'button, input, textarea, select, a, label, .act-btn, .icon-btn, .countdown, .row-color-copy-btn, .row-color-swatch-fill, .row-color-value';

/** Moves `dragged` next to `target` in the effective order and stores the whole order. */
export function reorder_row(p: Popup, dragged: number, target: number, after: boolean): void {
	const next = move_in_order(p.list.effectiveOrder, dragged, target, after);
	if (!next) return;
	p.s.priority = next;
	p.store.write_priority(next);
}

interface Drag {
	id: number;
	row: HTMLElement;
	pointerId: number;
	startX: number;
	startY: number;
	offsetX: number;
	offsetY: number;
	x: number;
	y: number;
	started: boolean;
	lifter?: Lifter;
	lastTargetAt: number;
	scroller?: ReturnType<typeof setInterval>;
	end(): void;
}

let active: Drag | undefined;

export function row_drag_active(): boolean {
	return active?.started === true;
}

function evaluate_target(p: Popup, d: Drag): void {
	d.lastTargetAt = now();
	const boxes = [...(p.el.list?.querySelectorAll<HTMLElement>('.row-wrapper[data-id]') ?? [])].map((w) => {
		const r = w.getBoundingClientRect();
		return { id: Number(w.dataset.id), top: r.top, bottom: r.bottom };
	});
	const t = find_row_target(boxes, d.y, d.id);
	p.s.dropTargetId = t?.id ?? null;
	p.s.dropAfter = t?.after ?? false;
}

function make_ghost(row: HTMLElement): HTMLElement {
	const ghost = row.cloneNode(true) as HTMLElement;
	ghost.classList.add('clip-drag-ghost');
	ghost.classList.remove('is-dragging', 'is-drag-source', 'selected', 'is-drop-target');
	ghost.removeAttribute('data-id');
	ghost.setAttribute('aria-hidden', 'true');
	ghost.removeAttribute('role');
	ghost.removeAttribute('tabindex');
	const r = row.getBoundingClientRect();
	ghost.style.width = `${r.width}px`;
	ghost.style.height = `${r.height}px`;
	document.body.appendChild(ghost);
	return ghost;
}

function begin(p: Popup, d: Drag): void {
	const s = p.s;
	d.started = true;
	s.rowDragId = d.id;
	s.dropTargetId = null;
	s.dropAfter = false;
	s.suppressClick = true;
	document.body.classList.add('is-clip-dragging');
	try {
		d.row.setPointerCapture?.(d.pointerId);
	} catch {
		// the pointer is gone already; its cancel ends the drag
	}
	const r = d.row.getBoundingClientRect();
	d.lifter = p.shared.drag_lifter(make_ghost(d.row), {
		x: r.left,
		y: r.top,
		originX: d.offsetX,
		originY: d.offsetY,
		maxTilt: 1.5
	});
	d.scroller = setInterval(() => {
		const list = p.el.list;
		if (!list) return;
		const box = list.getBoundingClientRect();
		const step = edge_scroll_delta(EDGE_BAND, box.top, box.bottom, d.y);
		if (step === 0) return;
		list.scrollTop += step;
		evaluate_target(p, d);
	}, EDGE_SCROLL_MS);
}

async function drop(p: Popup, d: Drag, onTarget: boolean): Promise<void> {
	const s = p.s;
	const target = s.dropTargetId;
	if (onTarget && target !== null && target !== d.id) {
		s.fastMoveUntil = now() + FAST_MOVE_MS;
		reorder_row(p, d.id, target, s.dropAfter);
	}
	s.landingId = d.id;
	s.rowDragId = null;
	s.dropTargetId = null;
	s.dropAfter = false;
	s.dropSettling = true;
	restart_timer(p, 'dropSettle', SETTLE_GUARD_MS, () => (s.dropSettling = false));
	restart_timer(p, 'suppressClick', CLICK_BLOCK_MS, () => (s.suppressClick = false));
	await tick();
	const rowEl = p.el.list?.querySelector(`.clip-row[data-id="${d.id}"]`) ?? null;
	await d.lifter?.land(rowEl);
	if (s.landingId === d.id) s.landingId = null;
	s.justDroppedId = d.id;
	restart_timer(p, 'justDropped', JUST_DROPPED_MS, () => {
		if (s.justDroppedId === d.id) s.justDroppedId = null;
	});
	await tick();
	await next_frame();
	d.lifter?.destroy();
}

/** Pointer-down on a row: a drag starts once the pointer moves past 6 px. */
export function row_pointer_down(p: Popup, e: PointerEvent, id: number, row: HTMLElement): void {
	const s = p.s;
	if (e.button !== 0 || s.picking || s.closing || active) return;
	if ((e.target as Element | null)?.closest?.(NO_DRAG)) return;
	const r = row.getBoundingClientRect();
	const d: Drag = {
		id,
		row,
		pointerId: e.pointerId,
		startX: e.clientX,
		startY: e.clientY,
		offsetX: e.clientX - r.left,
		offsetY: e.clientY - r.top,
		x: e.clientX,
		y: e.clientY,
		started: false,
		lastTargetAt: 0,
		end: () => {}
	};
	const move = (ev: PointerEvent) => {
		if (ev.pointerId !== d.pointerId) return;
		d.x = ev.clientX;
		d.y = ev.clientY;
		if (!d.started) {
			if (!past_threshold({ x: d.startX, y: d.startY }, d)) return;
			begin(p, d);
		}
		d.lifter?.moveTo(d.x - d.offsetX, d.y - d.offsetY);
		if (now() - d.lastTargetAt >= TARGET_SEARCH_MS) evaluate_target(p, d);
	};
	const finish = (onTarget: boolean) => {
		window.removeEventListener('pointermove', move);
		window.removeEventListener('pointerup', up);
		window.removeEventListener('pointercancel', cancel);
		window.removeEventListener('blur', cancel);
		row.removeEventListener('lostpointercapture', lost);
		if (d.scroller !== undefined) clearInterval(d.scroller);
		document.body.classList.remove('is-clip-dragging');
		active = undefined;
		if (d.started) void drop(p, d, onTarget);
	};
	const up = (ev: PointerEvent) => {
		if (ev.pointerId !== d.pointerId) return;
		// The last move may be newer than the last target test.
		if (d.started) {
			d.x = ev.clientX;
			d.y = ev.clientY;
			evaluate_target(p, d);
		}
		finish(true);
	};
	const cancel = () => finish(false);
	// Capture is released on pointer-up before the window sees it; only a loss
	// while the button is held ends the drag here.
	const lost = () => queueMicrotask(() => active === d && finish(false));
	d.end = () => finish(false);
	active = d;
	window.addEventListener('pointermove', move, { passive: true });
	window.addEventListener('pointerup', up);
	window.addEventListener('pointercancel', cancel);
	window.addEventListener('blur', cancel);
	row.addEventListener('lostpointercapture', lost);
}

/** Ends a running drag as a drop on nothing (page teardown). */
export function end_row_drag(): void {
	active?.end();
}

export function stop_drag_timers(p: Popup): void {
	for (const name of ['dropSettle', 'suppressClick', 'justDropped']) cancel_timer(p, name);
}

// Dragging a card onto another to reorder the board. The press captures the
// pointer; the drag ends on release, on pointer-cancel and when the window
// loses focus, so no drag is ever left running.

import { tick } from 'svelte';
import { pageWindow } from '$lib/platform';
import { DragLifter } from './widgets';
import type { Board } from './board.svelte';
import {
	CLICK_BLOCK_MS,
	DROP_ANIMATE_MS,
	EDGE_SCROLL_MS,
	SETTLE_GUARD_MS,
	TARGET_SEARCH_MS,
	edge_scroll_delta,
	find_card_target,
	move_in_order,
	past_threshold,
	type DropTarget,
	type EdgeBand,
	type Point
} from '$lib/clips/drag-geometry';

const NO_DRAG = 'button, input, textarea, select, a, label, .card-actions, .quick-action, .more';

type Lifter = ReturnType<typeof DragLifter>;

/** The board scrolls within 50 px of its edges, faster the further out. */
const EDGE_BAND: EdgeBand = { px: 50, capped: false };

export function create_card_drag(board: Board, board_element: () => HTMLElement | undefined) {
	let dragged = $state<number | null>(null);
	let target = $state<DropTarget | null>(null);
	let settling = $state<number | null>(null);
	let landing = $state<number | null>(null);
	let just_ended = false;

	let press: { id: number; start: Point; offset: Point; card: HTMLElement; pointer: number } | null = null;
	let pointer: Point = { x: 0, y: 0 };
	let ghost: HTMLElement | null = null;
	let lifter: Lifter | null = null;
	let last_search = 0;
	let edge_timer: ReturnType<typeof setInterval> | undefined;
	let settle_timer: ReturnType<typeof setTimeout> | undefined;
	let click_timer: ReturnType<typeof setTimeout> | undefined;

	function search_target(force = false): void {
		const now = Date.now();
		if (!force && now - last_search < TARGET_SEARCH_MS) return;
		last_search = now;
		if (dragged === null) return;
		const root = board_element();
		if (!root) return;
		const cards = [...root.querySelectorAll<HTMLElement>('.card-wrapper[data-id]')].map((el) => ({
			id: Number(el.dataset.id),
			rect: el.getBoundingClientRect()
		}));
		const next = find_card_target(cards, pointer, dragged);
		if (next?.id !== target?.id || next?.after !== target?.after) target = next;
	}

	function edge_scroll(): void {
		if (dragged === null) {
			clearInterval(edge_timer);
			return;
		}
		const root = board_element();
		if (!root) return;
		const box = root.getBoundingClientRect();
		const delta = edge_scroll_delta(EDGE_BAND, box.top, box.bottom, pointer.y);
		if (delta === 0) return;
		const before = root.scrollTop;
		root.scrollTop += delta;
		if (root.scrollTop !== before) search_target(true);
	}

	function make_ghost(card: HTMLElement, box: DOMRect, offset: Point): void {
		const copy = card.cloneNode(true) as HTMLElement;
		copy.classList.add('clip-drag-ghost');
		copy.classList.remove('is-dragging', 'is-drag-source', 'is-drop-target');
		copy.removeAttribute('data-id');
		copy.querySelectorAll('[data-id]').forEach((el) => el.removeAttribute('data-id'));
		copy.setAttribute('aria-hidden', 'true');
		copy.removeAttribute('role');
		copy.removeAttribute('tabindex');
		copy.style.setProperty('--tilt', '0deg');
		copy.style.removeProperty('transform');
		copy.style.width = `${box.width}px`;
		copy.style.height = `${box.height}px`;
		pageWindow().document.body.appendChild(copy);
		ghost = copy;
		lifter = DragLifter(copy, { x: box.left, y: box.top, originX: offset.x, originY: offset.y });
	}

	function on_move(event: PointerEvent): void {
		if (!press || event.pointerId !== press.pointer) return;
		pointer = { x: event.clientX, y: event.clientY };
		if (dragged === null) {
			// Until the whole list is in, a drop would store an order without the clips still missing.
			if (board.partial || !past_threshold(press.start, pointer)) return;
			dragged = press.id;
			target = null;
			just_ended = true;
			clearTimeout(click_timer);
			board.guards.start_drag();
			pageWindow().document.body.classList.add('is-clip-dragging');
			make_ghost(press.card, press.card.getBoundingClientRect(), press.offset);
			clearInterval(edge_timer);
			edge_timer = setInterval(edge_scroll, EDGE_SCROLL_MS);
		}
		lifter?.moveTo(pointer.x - press.offset.x, pointer.y - press.offset.y);
		search_target();
	}

	function stop_listening(): void {
		const win = pageWindow();
		win.removeEventListener('pointermove', on_move);
		win.removeEventListener('pointerup', on_release);
		win.removeEventListener('pointercancel', on_release);
		win.removeEventListener('blur', on_blur);
	}

	function on_blur(): void {
		on_release();
	}

	async function on_release(event?: PointerEvent): Promise<void> {
		if (event && press && event.pointerId !== press.pointer) return;
		// The drop lands where the button comes up, also when the last moves
		// came faster than the throttled search.
		if (event?.type === 'pointerup' && dragged !== null) {
			pointer = { x: event.clientX, y: event.clientY };
			search_target(true);
		}
		stop_listening();
		clearInterval(edge_timer);
		const win = pageWindow();
		win.document.body.classList.remove('is-clip-dragging');
		const card = press?.card;
		if (card && press && card.hasPointerCapture?.(press.pointer)) card.releasePointerCapture(press.pointer);
		press = null;
		if (dragged === null) return;

		const id = dragged;
		const drop = target;
		if (drop && drop.id !== id) {
			board.animate_drop(DROP_ANIMATE_MS);
			const next = move_in_order([...board.positions.keys()], id, drop.id, drop.after);
			board.set_order(next ?? board.order);
		}
		landing = id;
		dragged = null;
		target = null;
		board.guards.end_drag(SETTLE_GUARD_MS);
		// The click that ends this drag is blocked for 150 ms from the release,
		// whatever the landing does and however long it takes.
		clearTimeout(click_timer);
		click_timer = setTimeout(() => (just_ended = false), CLICK_BLOCK_MS);
		const mine = lifter;
		lifter = null;
		ghost = null;

		await tick();
		const home = board_element()?.querySelector<HTMLElement>(`.clip-card[data-id="${id}"]`) ?? null;
		try {
			await mine?.land(home);
		} catch (error) {
			console.error('Failed to land the dragged card:', error);
		}
		if (landing === id) landing = null;
		settling = id;
		clearTimeout(settle_timer);
		settle_timer = setTimeout(() => {
			if (settling === id) settling = null;
		}, 420);
		await tick();
		requestAnimationFrame(() => mine?.destroy());
	}

	return {
		get dragged() {
			return dragged;
		},
		get target() {
			return target;
		},
		get settling() {
			return settling;
		},
		get landing() {
			return landing;
		},
		/** Whether a card click now is the end of a drag (no copy then). */
		blocks_click: () => just_ended,
		press(event: PointerEvent, id: number, card: HTMLElement): void {
			if (event.button !== 0 || press || dragged !== null) return;
			if ((event.target as HTMLElement).closest?.(NO_DRAG)) return;
			event.preventDefault();
			const box = card.getBoundingClientRect();
			press = {
				id,
				card,
				pointer: event.pointerId,
				start: { x: event.clientX, y: event.clientY },
				offset: { x: event.clientX - box.left, y: event.clientY - box.top }
			};
			pointer = press.start;
			try {
				card.setPointerCapture?.(event.pointerId);
			} catch {
				// a synthetic or finished pointer cannot be captured; the window still hears it
			}
			const win = pageWindow();
			win.addEventListener('pointermove', on_move, { passive: true });
			win.addEventListener('pointerup', on_release);
			win.addEventListener('pointercancel', on_release);
			win.addEventListener('blur', on_blur);
		},
		dispose(): void {
			stop_listening();
			clearInterval(edge_timer);
			clearTimeout(settle_timer);
			clearTimeout(click_timer);
			lifter?.destroy();
			ghost?.remove();
		}
	};
}

export type CardDrag = ReturnType<typeof create_card_drag>;

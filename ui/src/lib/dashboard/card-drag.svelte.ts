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

interface Press {
	id: number;
	start: Point;
	offset: Point;
	card: HTMLElement;
	pointer: number;
}

export class CardDrag {
	dragged = $state<number | null>(null);
	target = $state<DropTarget | null>(null);
	settling = $state<number | null>(null);
	landing = $state<number | null>(null);

	#board: Board;
	#board_element: () => HTMLElement | undefined;
	#just_ended = false;
	#press: Press | null = null;
	#pointer: Point = { x: 0, y: 0 };
	#ghost: HTMLElement | null = null;
	#lifter: Lifter | null = null;
	#last_search = 0;
	#edge_timer: ReturnType<typeof setInterval> | undefined;
	#settle_timer: ReturnType<typeof setTimeout> | undefined;
	#click_timer: ReturnType<typeof setTimeout> | undefined;

	constructor(board: Board, board_element: () => HTMLElement | undefined) {
		this.#board = board;
		this.#board_element = board_element;
	}

	/** Whether a card click now is the end of a drag (no copy then). */
	blocks_click(): boolean {
		return this.#just_ended;
	}

	press(event: PointerEvent, id: number, card: HTMLElement): void {
		if (event.button !== 0 || this.#press || this.dragged !== null) return;
		if ((event.target as HTMLElement).closest?.(NO_DRAG)) return;
		event.preventDefault();
		const box = card.getBoundingClientRect();
		this.#press = {
			id,
			card,
			pointer: event.pointerId,
			start: { x: event.clientX, y: event.clientY },
			offset: { x: event.clientX - box.left, y: event.clientY - box.top }
		};
		this.#pointer = this.#press.start;
		try {
			card.setPointerCapture?.(event.pointerId);
		} catch {
			// a synthetic or finished pointer cannot be captured; the window still hears it
		}
		const win = pageWindow();
		win.addEventListener('pointermove', this.#on_move, { passive: true });
		win.addEventListener('pointerup', this.#on_release);
		win.addEventListener('pointercancel', this.#on_release);
		win.addEventListener('blur', this.#on_blur);
	}

	dispose(): void {
		this.#stop_listening();
		clearInterval(this.#edge_timer);
		clearTimeout(this.#settle_timer);
		clearTimeout(this.#click_timer);
		this.#lifter?.destroy();
		this.#ghost?.remove();
	}

	#search_target(force = false): void {
		const now = Date.now();
		if (!force && now - this.#last_search < TARGET_SEARCH_MS) return;
		this.#last_search = now;
		const dragged = this.dragged;
		if (dragged === null) return;
		const root = this.#board_element();
		if (!root) return;
		const cards = [...root.querySelectorAll<HTMLElement>('.card-wrapper[data-id]')].map((el) => ({
			id: Number(el.dataset.id),
			rect: el.getBoundingClientRect()
		}));
		const next = find_card_target(cards, this.#pointer, dragged);
		if (next?.id !== this.target?.id || next?.after !== this.target?.after) this.target = next;
	}

	#edge_scroll = (): void => {
		if (this.dragged === null) {
			clearInterval(this.#edge_timer);
			return;
		}
		const root = this.#board_element();
		if (!root) return;
		const box = root.getBoundingClientRect();
		const delta = edge_scroll_delta(EDGE_BAND, box.top, box.bottom, this.#pointer.y);
		if (delta === 0) return;
		const before = root.scrollTop;
		root.scrollTop += delta;
		if (root.scrollTop !== before) this.#search_target(true);
	};

	#make_ghost(card: HTMLElement, box: DOMRect, offset: Point): void {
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
		this.#ghost = copy;
		this.#lifter = DragLifter(copy, { x: box.left, y: box.top, originX: offset.x, originY: offset.y });
	}

	#on_move = (event: PointerEvent): void => {
		const press = this.#press;
		if (!press || event.pointerId !== press.pointer) return;
		this.#pointer = { x: event.clientX, y: event.clientY };
		if (this.dragged === null) {
			// Until the whole list is in, a drop would store an order without the clips still missing.
			if (this.#board.partial || !past_threshold(press.start, this.#pointer)) return;
			this.dragged = press.id;
			this.target = null;
			this.#just_ended = true;
			clearTimeout(this.#click_timer);
			this.#board.guards.start_drag();
			pageWindow().document.body.classList.add('is-clip-dragging');
			this.#make_ghost(press.card, press.card.getBoundingClientRect(), press.offset);
			clearInterval(this.#edge_timer);
			this.#edge_timer = setInterval(this.#edge_scroll, EDGE_SCROLL_MS);
		}
		this.#lifter?.moveTo(this.#pointer.x - press.offset.x, this.#pointer.y - press.offset.y);
		this.#search_target();
	};

	#stop_listening(): void {
		const win = pageWindow();
		win.removeEventListener('pointermove', this.#on_move);
		win.removeEventListener('pointerup', this.#on_release);
		win.removeEventListener('pointercancel', this.#on_release);
		win.removeEventListener('blur', this.#on_blur);
	}

	#on_blur = (): void => {
		void this.#on_release();
	};

	#on_release = async (event?: PointerEvent): Promise<void> => {
		const press = this.#press;
		if (event && press && event.pointerId !== press.pointer) return;
		// The drop lands where the button comes up, also when the last moves
		// came faster than the throttled search.
		if (event?.type === 'pointerup' && this.dragged !== null) {
			this.#pointer = { x: event.clientX, y: event.clientY };
			this.#search_target(true);
		}
		this.#stop_listening();
		clearInterval(this.#edge_timer);
		const win = pageWindow();
		win.document.body.classList.remove('is-clip-dragging');
		const card = press?.card;
		if (card && press && card.hasPointerCapture?.(press.pointer)) card.releasePointerCapture(press.pointer);
		this.#press = null;
		if (this.dragged === null) return;

		const board = this.#board;
		const id = this.dragged;
		const drop = this.target;
		if (drop && drop.id !== id) {
			board.animate_drop(DROP_ANIMATE_MS);
			const next = move_in_order([...board.positions.keys()], id, drop.id, drop.after);
			board.set_order(next ?? board.order);
		}
		this.landing = id;
		this.dragged = null;
		this.target = null;
		board.guards.end_drag(SETTLE_GUARD_MS);
		// The click that ends this drag is blocked for 150 ms from the release,
		// whatever the landing does and however long it takes.
		clearTimeout(this.#click_timer);
		this.#click_timer = setTimeout(() => (this.#just_ended = false), CLICK_BLOCK_MS);
		const mine = this.#lifter;
		this.#lifter = null;
		this.#ghost = null;

		await tick();
		const home = this.#board_element()?.querySelector<HTMLElement>(`.clip-card[data-id="${id}"]`) ?? null;
		try {
			await mine?.land(home);
		} catch (error) {
			console.error('Failed to land the dragged card:', error);
		}
		if (this.landing === id) this.landing = null;
		this.settling = id;
		clearTimeout(this.#settle_timer);
		this.#settle_timer = setTimeout(() => {
			if (this.settling === id) this.settling = null;
		}, 420);
		await tick();
		requestAnimationFrame(() => mine?.destroy());
	};
}

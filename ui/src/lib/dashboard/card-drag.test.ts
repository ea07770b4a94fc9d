import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '$lib/testing';
import { Board } from './board.svelte';
import { CardDrag } from './card-drag.svelte';
import type { ClipRow } from './board-clip';

const lifter = { moveTo: vi.fn(), land: vi.fn(async () => {}), destroy: vi.fn() };
vi.mock('./shared', () => import('./shared-stub'));
vi.mock('./widgets', () => ({ DragLifter: () => lifter }));

const row = (id: number): ClipRow => [`clip ${id}`, 'text', '2026-01-01 00:00:00', id, 0, 0, null];

let bridge: FakeBridge;
let board: Board;
let drag: CardDrag;
let root: HTMLElement;
const cards = new Map<number, HTMLElement>();

// Three cards side by side, 100 x 100 each, 20 px apart.
function layout(ids: number[]) {
	root = document.createElement('div');
	root.className = 'card-board';
	root.getBoundingClientRect = () => new DOMRect(0, 0, 400, 300);
	ids.forEach((id, i) => {
		const wrapper = document.createElement('div');
		wrapper.className = 'card-wrapper';
		wrapper.dataset.id = String(id);
		wrapper.getBoundingClientRect = () => new DOMRect(i * 120, 0, 100, 100);
		const card = document.createElement('article');
		card.className = 'clip-card';
		card.dataset.id = String(id);
		card.getBoundingClientRect = () => new DOMRect(i * 120, 0, 100, 100);
		wrapper.appendChild(card);
		root.appendChild(wrapper);
		cards.set(id, card);
	});
	document.body.appendChild(root);
}

// jsdom has no PointerEvent: a mouse event with a pointer id stands in.
function pointer(type: string, x: number, y: number): PointerEvent {
	const event = new MouseEvent(type, { clientX: x, clientY: y, button: 0, bubbles: true });
	Object.defineProperty(event, 'pointerId', { value: 1 });
	return event as PointerEvent;
}

function press(id: number, x: number, y: number) {
	const event = pointer('pointerdown', x, y);
	Object.defineProperty(event, 'target', { value: cards.get(id) });
	drag.press(event, id, cards.get(id)!);
}
const move = (x: number, y: number) => window.dispatchEvent(pointer('pointermove', x, y));

beforeEach(async () => {
	vi.useFakeTimers();
	bridge = installFakeBridge({ answers: { get_clips: [row(3), row(2), row(1)] } });
	board = new Board();
	// The first rows show first; the whole list is asked for a frame later.
	const loaded = board.load_clips();
	await vi.advanceTimersByTimeAsync(50);
	await loaded;
	layout([3, 2, 1]);
	drag = new CardDrag(board, () => root);
});
afterEach(() => {
	drag.dispose();
	board.dispose();
	root.remove();
	bridge.uninstall();
	vi.useRealTimers();
});

describe('card drag', () => {
	it('a card does not move while only the first rows of the list are in', async () => {
		drag.dispose();
		board.dispose();
		bridge.answer('get_clips', (args) => ('limit' in args ? [row(3), row(2), row(1)] : new Promise(() => {})));
		board = new Board();
		void board.load_clips();
		await vi.advanceTimersByTimeAsync(50);
		expect(board.partial).toBe(true);
		drag = new CardDrag(board, () => root);
		press(3, 50, 50);
		move(60, 50);
		move(300, 90);
		window.dispatchEvent(pointer('pointerup', 300, 90));
		await vi.advanceTimersByTimeAsync(0);
		expect(drag.dragged).toBeNull();
		expect(localStorage.getItem('corvane.clipPriorityOrder')).toBeNull();
	});

	it('a press that moves 6 px or less stays a click', () => {
		press(3, 50, 50);
		move(54, 54.4);
		window.dispatchEvent(pointer('pointerup', 54, 54));
		expect(drag.dragged).toBeNull();
		expect(drag.blocks_click()).toBe(false);
		expect(localStorage.getItem('corvane.clipPriorityOrder')).toBeNull();
	});

	it('drops after a card below-right of its diagonal and writes the order', async () => {
		press(3, 50, 50);
		move(60, 50);
		expect(drag.dragged).toBe(3);
		expect(board.guards.blocked()).toBe(true);
		vi.advanceTimersByTime(60);
		move(300, 90); // card 1, lower right half
		expect(drag.target).toEqual({ id: 1, after: true });
		window.dispatchEvent(pointer('pointerup', 300, 90));
		await vi.advanceTimersByTimeAsync(0);
		expect(JSON.parse(localStorage.getItem('corvane.clipPriorityOrder')!)).toEqual([2, 1, 3]);
		expect(drag.blocks_click()).toBe(true);
		await vi.advanceTimersByTimeAsync(150);
		expect(drag.blocks_click()).toBe(false);
		expect(board.guards.blocked()).toBe(true);
		await vi.advanceTimersByTimeAsync(3000);
		expect(board.guards.blocked()).toBe(false);
	});

	it.each([
		['pointercancel', () => window.dispatchEvent(pointer('pointercancel', 170, 10))],
		['window blur', () => window.dispatchEvent(new Event('blur'))]
	])('%s ends the drag without moving anything', async (_name, end) => {
		press(3, 50, 50);
		move(170, 10);
		vi.advanceTimersByTime(60);
		move(170, 11);
		end();
		await vi.advanceTimersByTimeAsync(0);
		expect(drag.dragged).toBeNull();
		expect(document.body.classList.contains('is-clip-dragging')).toBe(false);
		move(300, 90);
		expect(drag.dragged).toBeNull();
		expect(lifter.land).toHaveBeenCalled();
	});

	it('searches for the target at most every 50 ms', () => {
		press(3, 50, 50);
		move(60, 50);
		vi.advanceTimersByTime(60);
		move(130, 10);
		expect(drag.target).toEqual({ id: 2, after: false });
		move(300, 90);
		expect(drag.target).toEqual({ id: 2, after: false });
		vi.advanceTimersByTime(50);
		move(300, 90);
		expect(drag.target).toEqual({ id: 1, after: true });
	});

	it('drops where the button comes up, also within 50 ms of the last search', async () => {
		press(3, 50, 50);
		move(60, 50);
		vi.advanceTimersByTime(60);
		move(130, 10);
		expect(drag.target).toEqual({ id: 2, after: false });
		window.dispatchEvent(pointer('pointerup', 300, 90));
		await vi.advanceTimersByTimeAsync(0);
		expect(JSON.parse(localStorage.getItem('corvane.clipPriorityOrder')!)).toEqual([2, 1, 3]);
	});

	/** Drags card 3 onto card 1 and lets go. */
	async function drop_3_on_1() {
		press(3, 50, 50);
		move(60, 50);
		vi.advanceTimersByTime(60);
		move(300, 90);
		window.dispatchEvent(pointer('pointerup', 300, 90));
	}

	it.each([
		['lands in 400 ms', () => new Promise<void>((resolve) => setTimeout(resolve, 400))],
		['cannot finish an endless animation', () => Promise.reject(new DOMException('endless', 'InvalidStateError'))],
		['never lands', () => new Promise<void>(() => {})]
	])('the click block ends 150 ms after the release when the copy %s', async (_name, land) => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		lifter.land.mockImplementationOnce(land);
		await drop_3_on_1();
		await vi.advanceTimersByTimeAsync(149);
		expect(drag.blocks_click()).toBe(true);
		await vi.advanceTimersByTimeAsync(1);
		expect(drag.blocks_click()).toBe(false);
		await vi.advanceTimersByTimeAsync(1000);
		expect(drag.blocks_click()).toBe(false);
		expect(drag.dragged).toBeNull();
	});

	it('a drag started while the last copy still lands keeps its click block until its own release', async () => {
		lifter.land.mockImplementationOnce(() => new Promise<void>((resolve) => setTimeout(resolve, 400)));
		await drop_3_on_1();
		await vi.advanceTimersByTimeAsync(100);
		press(2, 170, 50);
		move(180, 50);
		expect(drag.dragged).toBe(2);
		await vi.advanceTimersByTimeAsync(600); // the first copy has landed meanwhile
		expect(drag.blocks_click()).toBe(true);
		window.dispatchEvent(pointer('pointerup', 180, 50));
		await vi.advanceTimersByTimeAsync(149);
		expect(drag.blocks_click()).toBe(true);
		await vi.advanceTimersByTimeAsync(1);
		expect(drag.blocks_click()).toBe(false);
	});
});

// Cards that change place glide to it: the built cards' boxes are taken
// before the board changes and compared after. While moves are off nothing
// is measured, so a change of a long board forces no extra layout.

const EASE_OUT_CUBIC = 'cubic-bezier(0.33, 1, 0.68, 1)';
const SLOTS = ':scope > .card-wrapper[data-id]';

export type Boxes = Map<string, { left: number; top: number }>;

const running = new WeakMap<Element, Animation>();

/** Where each built card's slot is now (a moving card: where it shows). */
export function card_boxes(root: HTMLElement): Boxes {
	const boxes: Boxes = new Map();
	for (const slot of root.querySelectorAll<HTMLElement>(SLOTS)) {
		if (!slot.firstElementChild?.matches('.clip-card')) continue;
		const box = slot.getBoundingClientRect();
		boxes.set(slot.dataset.id!, { left: box.left, top: box.top });
	}
	return boxes;
}

/** Glides every built card that moved since `before` from there to its place, over `ms`. */
export function play_moves(root: HTMLElement, before: Boxes, ms: number): void {
	const slots = [...root.querySelectorAll<HTMLElement>(SLOTS)].filter(
		(slot) => before.has(slot.dataset.id!) && typeof slot.animate === 'function'
	);
	// All writes, then all reads, then all writes: one layout in between.
	for (const slot of slots) running.get(slot)?.cancel();
	const moves = slots.map((slot) => {
		const box = slot.getBoundingClientRect();
		const from = before.get(slot.dataset.id!)!;
		return { slot, dx: from.left - box.left, dy: from.top - box.top };
	});
	for (const { slot, dx, dy } of moves) {
		if (Math.abs(dx) < 0.5 && Math.abs(dy) < 0.5) continue;
		const move = slot.animate([{ transform: `translate(${dx}px, ${dy}px)` }, { transform: 'none' }], {
			duration: ms,
			easing: EASE_OUT_CUBIC
		});
		running.set(slot, move);
		move.onfinish = move.oncancel = () => {
			if (running.get(slot) === move) running.delete(slot);
		};
	}
}

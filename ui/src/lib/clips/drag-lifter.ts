// Moves the floating copy of a dragged card or row with the pointer, tilting
// it with its sideways speed, and flies it onto its drop target. Frames are
// asked for only while the pointer moves or the tilt settles.

import { prefers_reduced_motion } from './motion';

export interface DragLifterOptions {
	x: number;
	y: number;
	originX: number;
	originY: number;
	maxTilt?: number;
}

export interface DragLifterHandle {
	moveTo(x: number, y: number): void;
	/** Flies onto `target` (280 ms; the copy stays until destroy) or fades away (180 ms, then removed). */
	land(target?: Element | null): Promise<void>;
	destroy(): void;
}

const LAND_MS = 280;
const VANISH_MS = 180;

function finish_animation(animation: Animation): void {
	if (animation.effect?.getComputedTiming().endTime === Infinity) return;
	try {
		animation.finish();
	} catch {
		// an engine may still refuse one (InvalidStateError): it plays on
	}
}

export function DragLifter(element: HTMLElement, options: DragLifterOptions): DragLifterHandle {
	const max_tilt = options.maxTilt ?? 6;
	let x = options.x;
	let y = options.y;
	let previous_x = x;
	let tilt = 0;
	let frame: number | undefined;
	let stopped = false;
	const timers = new Set<ReturnType<typeof setTimeout>>();

	const place = () => {
		element.style.transform = `translate(${x}px, ${y}px) rotate(${tilt.toFixed(2)}deg)`;
	};
	element.style.transformOrigin = `${options.originX}px ${options.originY}px`;
	element.style.transform = `translate(${x}px, ${y}px)`;
	let lift_frame: number | undefined = requestAnimationFrame(() => {
		lift_frame = undefined;
		element.classList.add('is-lifted');
	});

	function step(): void {
		frame = undefined;
		if (stopped) return;
		const velocity = x - previous_x;
		previous_x = x;
		const target = prefers_reduced_motion() ? 0 : Math.max(-max_tilt, Math.min(max_tilt, velocity * 0.45));
		tilt += (target - tilt) * 0.2;
		if (Math.abs(tilt) < 0.01) tilt = 0;
		place();
		if (tilt !== 0) request();
	}

	function request(): void {
		if (frame === undefined && !stopped) frame = requestAnimationFrame(step);
	}

	function stop(): void {
		stopped = true;
		if (frame !== undefined) cancelAnimationFrame(frame);
		frame = undefined;
	}

	const later = (ms: number, fn: () => void) =>
		new Promise<void>((resolve) => {
			const t = setTimeout(() => {
				timers.delete(t);
				fn();
				resolve();
			}, ms);
			timers.add(t);
		});

	return {
		moveTo(nx, ny) {
			x = nx;
			y = ny;
			request();
		},
		async land(target) {
			stop();
			if (prefers_reduced_motion()) {
				element.remove();
				return;
			}
			if (!target) {
				element.classList.add('is-vanishing');
				return later(VANISH_MS, () => element.remove());
			}
			// Moves still playing around the target end now, so the copy flies to
			// its final place; endless ones (a pulsing timer) cannot end and play on.
			for (const a of target.parentElement?.getAnimations?.({ subtree: true }) ?? []) finish_animation(a);
			element.classList.add('is-landing');
			const box = target.getBoundingClientRect();
			x = box.left + box.width / 2 - element.offsetWidth / 2;
			y = box.top + box.height / 2 - element.offsetHeight / 2;
			tilt = 0;
			place();
			return later(LAND_MS, () => {});
		},
		destroy() {
			stop();
			if (lift_frame !== undefined) cancelAnimationFrame(lift_frame);
			for (const t of timers) clearTimeout(t);
			timers.clear();
			element.remove();
		}
	};
}

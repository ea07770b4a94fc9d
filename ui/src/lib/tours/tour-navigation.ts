// Moving between tour steps: optional steps whose element is missing are
// passed over.

import type { TourStep } from './tour-steps';

/** A step can be shown: it has no element, or its element is on screen with a size. */
export function is_available(step: TourStep | undefined, doc: Document = document): boolean {
	if (!step) return false;
	if (!step.selector) return true;
	const el = doc.querySelector(step.selector);
	if (!el) return false;
	const box = el.getBoundingClientRect();
	return box.width > 0 && box.height > 0;
}

const passable = (step: TourStep, doc: Document) => !step.optional || is_available(step, doc);

/** The step Next goes to; the last step is always reached. */
export function next_index(steps: TourStep[], current: number, doc: Document = document): number {
	const last = steps.length - 1;
	let t = current + 1;
	while (t < last && !passable(steps[t], doc)) t += 1;
	return t;
}

/** The first later step that can be shown, or null when none is left. */
export function skip_forward_index(steps: TourStep[], current: number, doc: Document = document): number | null {
	for (let t = current + 1; t < steps.length; t += 1) if (passable(steps[t], doc)) return t;
	return null;
}

/** The nearest earlier step that can be shown, or null. */
export function back_index(steps: TourStep[], current: number, doc: Document = document): number | null {
	for (let t = current - 1; t >= 0; t -= 1) if (passable(steps[t], doc)) return t;
	return null;
}

import { describe, expect, it } from 'vitest';
import { dashboard_tour_steps } from './tour-steps';

describe('dashboard tour', () => {
	it('brings the Add chip its Spaces step names into view', async () => {
		const strip = document.createElement('nav');
		strip.dataset.tour = 'spaces-strip';
		Object.defineProperty(strip, 'scrollWidth', { value: 1400 });
		document.body.append(strip);
		try {
			const step = dashboard_tour_steps('Linux').find((s) => s.title === 'Spaces');
			expect(step?.description).toContain('Tap Add');
			await step?.prepare?.();
			expect(strip.scrollLeft).toBe(1400);
		} finally {
			strip.remove();
		}
	});
});

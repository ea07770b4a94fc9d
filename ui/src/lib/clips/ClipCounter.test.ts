import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import { setReducedMotion } from '$lib/testing';
import ClipCounter from './ClipCounter.svelte';

describe('ClipCounter', () => {
	it("reads with the singular noun for one clip and names today's clips", () => {
		const view = render(ClipCounter, { total: 1 });
		expect(view.getByRole('status', { name: '1 clip in your history' })).toBeTruthy();
		view.rerender({ total: 1234567, today: 3 });
		expect(view.getByRole('status').getAttribute('aria-label')).toBe('1,234,567 clips in your history · 3 added today');
		expect(view.container.textContent).toContain('+3 today');
	});

	it('keys digits from the right and pulses once when 999 grows to 1,000', async () => {
		const view = render(ClipCounter, { total: 999 });
		const status = () => view.getByRole('status');
		expect(status().dataset.pulses).toBe('0');
		const units = view.container.querySelectorAll('.digit')[2];
		await view.rerender({ total: 1000 });
		expect(status().dataset.pulses).toBe('1');
		expect(status().classList.contains('pulse-a')).toBe(true);
		expect(view.container.querySelector('.sep')?.textContent).toBe(',');
		const digits = view.container.querySelectorAll('.digit');
		expect(digits).toHaveLength(4);
		expect(digits[3]).toBe(units); // the units digit kept its element
		// The digit goes by class: no inline style for the engine to keep at each count.
		expect(digits[3].firstElementChild?.classList.contains('d0')).toBe(true);
		expect(view.container.querySelector('[style]')).toBeNull();
		await view.rerender({ total: 1000 });
		await view.rerender({ total: 998 });
		expect(status().dataset.pulses).toBe('1');
		await view.rerender({ total: 1001 });
		expect(status().classList.contains('pulse-b')).toBe(true);
	});

	it('inline: the noun with " saved" unless compact; no pulse with reduced motion', async () => {
		setReducedMotion(true);
		const view = render(ClipCounter, { total: 5, variant: 'inline' });
		expect(view.container.textContent).toContain('clips saved');
		await view.rerender({ total: 6, compact: true });
		expect(view.container.textContent).not.toContain('saved');
		expect(view.getByRole('status').dataset.pulses).toBe('0');
	});
});

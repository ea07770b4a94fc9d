import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/svelte';
import { setReducedMotion } from '$lib/testing';
import TimerDial from './TimerDial.svelte';

let saved: number[];

function dial(value: number) {
	saved = [];
	render(TimerDial, { value, dark: false, onsave: (m: number) => saved.push(m), ondiscard: () => {} });
	return screen.getByRole('slider', { name: 'Time until the clip disappears' });
}

beforeEach(() => setReducedMotion(true));
afterEach(() => {
	cleanup();
	vi.useRealTimers();
});

describe('the timer dial', () => {
	it('opens on 125 minutes as 2:05 and saves the nearest step, 120', async () => {
		const slider = dial(125);
		expect(slider.getAttribute('aria-valuetext')).toBe('2:05 HR  MIN');
		expect(document.querySelector('.unit')?.textContent).toBe('HR  MIN');
		await fireEvent.click(screen.getByRole('button', { name: 'Save' }));
		expect(saved).toEqual([120]);
	});

	it.each([
		['ArrowUp', false, 6],
		['ArrowRight', false, 6],
		['ArrowDown', false, 4],
		['ArrowUp', true, 10],
		['ArrowLeft', true, 0]
	])('%s (shift %s) from 5 minutes gives %d', async (key, shiftKey, minutes) => {
		const slider = dial(5);
		await fireEvent.keyDown(slider, { key, shiftKey });
		await fireEvent.keyDown(slider, { key: 'Enter' });
		expect(saved).toEqual([minutes]);
	});

	it('moves one step per wheel notch and never leaves 0..1440', async () => {
		const slider = dial(1440);
		await fireEvent.wheel(slider, { deltaY: -100 });
		await fireEvent.wheel(slider, { deltaY: -3, deltaMode: 1 });
		expect(slider.getAttribute('aria-valuenow')).toBe('1440');
		await fireEvent.wheel(slider, { deltaY: 100 });
		expect(slider.getAttribute('aria-valuenow')).toBe('1380');
	});

	it('lets a touchpad move it freely and settles on a step after 110 ms', async () => {
		vi.useFakeTimers();
		const slider = dial(5);
		await fireEvent.wheel(slider, { deltaY: -30 }); // 6.6 degrees: just over one step
		expect(slider.getAttribute('aria-valuenow')).toBe('6');
		await vi.advanceTimersByTimeAsync(109);
		await fireEvent.wheel(slider, { deltaY: -30 });
		await vi.advanceTimersByTimeAsync(110);
		await fireEvent.click(screen.getByRole('button', { name: 'Save' }));
		expect(saved).toEqual([7]);
	});

	it('speaks "Off" at zero and says when the clip would go', async () => {
		const slider = dial(0);
		expect(slider.getAttribute('aria-valuetext')).toBe('Off');
		expect(screen.getByText('Clip stays until you delete it')).toBeTruthy();
		await fireEvent.click(screen.getByRole('button', { name: '1h' }));
		expect(slider.getAttribute('aria-valuenow')).toBe('60');
		expect(screen.getByText(/^Disappears (tomorrow )?at \d+:\d\d$/)).toBeTruthy();
	});
});

import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import OnboardingTour from './OnboardingTour.svelte';
import type { TourStep } from './tour-steps';

const centre = (title: string): TourStep => ({
	selector: null,
	placement: 'center',
	title,
	description: `${title} text`
});
const at = (id: string, title: string, optional = false): TourStep => ({
	selector: `[data-tour="${id}"]`,
	title,
	description: `${title} text`,
	optional
});

/** Puts an element marked `id` on the page with the given box. */
function target(id: string, box = { top: 100, left: 100, width: 200, height: 40 }): HTMLElement {
	const el = document.body.appendChild(document.createElement('div'));
	el.dataset.tour = id;
	el.scrollIntoView = () => {};
	el.getBoundingClientRect = () =>
		({ ...box, right: box.left + box.width, bottom: box.top + box.height, x: box.left, y: box.top }) as DOMRect;
	return el;
}

function lookups(selector: string) {
	const spy = vi.spyOn(document, 'querySelector');
	return () => spy.mock.calls.filter(([s]) => s === selector).length;
}

const card = () => document.querySelector('.card') as HTMLElement;
const title = () => screen.getByRole('heading').textContent;

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
	vi.useRealTimers();
	document.body.replaceChildren();
});

describe('positioning', () => {
	it('tries a missing element 11 times, 50 ms apart, then shows a centred card', async () => {
		const count = lookups('[data-tour="gone"]');
		render(OnboardingTour, { steps: [centre('A'), at('gone', 'Gone'), centre('C')], show: true, currentStep: 1 });
		await vi.advanceTimersByTimeAsync(0);
		expect(screen.getByRole('button', { name: 'Continue' })).toHaveProperty('disabled', true);
		await vi.advanceTimersByTimeAsync(9 * 50);
		expect(count()).toBe(10);
		await vi.advanceTimersByTimeAsync(50);
		expect(count()).toBe(11);
		await vi.advanceTimersByTimeAsync(500);
		expect(count()).toBe(11);
		expect(title()).toBe('Gone');
		expect(card().classList.contains('centered')).toBe(true);
		expect(document.querySelector('.hole')).toBeNull();
		expect(screen.getByRole('button', { name: 'Continue' })).toHaveProperty('disabled', false);
	});

	it('lights a found element and puts the card below it with its caret', async () => {
		target('here', { top: 100, left: 100, width: 200, height: 40 });
		render(OnboardingTour, { steps: [centre('A'), at('here', 'Here')], show: true, currentStep: 1 });
		await vi.advanceTimersByTimeAsync(20);
		const hole = document.querySelector('.hole') as HTMLElement;
		expect(hole.style.cssText).toContain('top: 92px; left: 92px; width: 216px; height: 56px');
		// the card has no rendered size in jsdom: min(320, W - 24) x 160
		expect(card().style.top).toBe('154px');
		expect(card().classList.contains('centered')).toBe(false);
		expect((document.querySelector('.caret-top') as HTMLElement).style.left).toBe('160px');
	});

	it('follows the element when the window is resized', async () => {
		const el = target('here');
		render(OnboardingTour, { steps: [at('here', 'Here')], show: true });
		await vi.advanceTimersByTimeAsync(20);
		el.getBoundingClientRect = () => ({ top: 300, left: 50, width: 100, height: 20 }) as DOMRect;
		window.dispatchEvent(new Event('resize'));
		await vi.advanceTimersByTimeAsync(40);
		expect((document.querySelector('.hole') as HTMLElement).style.top).toBe('292px');
	});

	it('skips an optional missing step after three attempts', async () => {
		target('next');
		const count = lookups('[data-tour="maybe"]');
		render(OnboardingTour, {
			steps: [centre('A'), at('maybe', 'Maybe', true), at('next', 'Next')],
			show: true,
			currentStep: 1
		});
		await vi.advanceTimersByTimeAsync(200);
		expect(count()).toBe(3);
		expect(title()).toBe('Next');
		expect(screen.getByText('3 / 3')).toBeTruthy();
	});

	it('completes the tour when the skipped step was the last eligible one', async () => {
		const onComplete = vi.fn();
		render(OnboardingTour, {
			steps: [centre('A'), at('maybe', 'Maybe', true)],
			show: true,
			currentStep: 1,
			onComplete
		});
		await vi.advanceTimersByTimeAsync(200);
		expect(onComplete).toHaveBeenCalledOnce();
		expect(screen.queryByRole('dialog')).toBeNull();
	});
});

describe('moving through the steps', () => {
	it('reaches the last step with Next even when it is optional and missing', async () => {
		render(OnboardingTour, {
			steps: [centre('A'), centre('B'), at('maybe', 'Last', true)],
			show: true,
			currentStep: 1
		});
		await vi.advanceTimersByTimeAsync(0);
		await fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
		expect(title()).toBe('Last');
		expect(screen.getByRole('button', { name: 'Done' })).toBeTruthy();
	});

	it('draws no Back on the first step and ArrowLeft does nothing there', async () => {
		render(OnboardingTour, { steps: [centre('A'), centre('B')], show: true });
		await vi.advanceTimersByTimeAsync(0);
		expect(screen.queryByRole('button', { name: 'Back' })).toBeNull();
		await fireEvent.keyDown(window, { key: 'ArrowLeft' });
		expect(title()).toBe('A');
		await fireEvent.keyDown(window, { key: 'ArrowRight' });
		expect(title()).toBe('B');
		await fireEvent.click(screen.getByRole('button', { name: 'Back' }));
		expect(title()).toBe('A');
	});

	it('takes Enter as Next, preventing its default, and Escape as a dismissal', async () => {
		const onComplete = vi.fn();
		const onDismiss = vi.fn();
		render(OnboardingTour, { steps: [centre('A'), centre('B')], show: true, onComplete, onDismiss });
		await vi.advanceTimersByTimeAsync(0);
		const enter = new KeyboardEvent('keydown', { key: 'Enter', cancelable: true });
		window.dispatchEvent(enter);
		expect(enter.defaultPrevented).toBe(true);
		await vi.advanceTimersByTimeAsync(0);
		expect(title()).toBe('B');
		const other = new KeyboardEvent('keydown', { key: 'a', cancelable: true });
		window.dispatchEvent(other);
		expect(other.defaultPrevented).toBe(false);
		await fireEvent.keyDown(window, { key: 'Escape' });
		expect(onDismiss).toHaveBeenCalledOnce();
		expect(onComplete).not.toHaveBeenCalled();
		expect(screen.queryByRole('dialog')).toBeNull();
	});

	it('finishes as completed with Done, and closes with ✕ as dismissed', async () => {
		const onComplete = vi.fn();
		const onDismiss = vi.fn();
		const view = render(OnboardingTour, { steps: [centre('Only')], show: true, onComplete, onDismiss });
		await vi.advanceTimersByTimeAsync(0);
		await fireEvent.click(screen.getByRole('button', { name: 'Done' }));
		expect(onComplete).toHaveBeenCalledOnce();
		await view.rerender({ show: true });
		await vi.advanceTimersByTimeAsync(0);
		await fireEvent.click(screen.getByRole('button', { name: 'Close tour' }));
		expect(onDismiss).toHaveBeenCalledOnce();
	});

	it('moves to the new last step when the host shortens the table', async () => {
		const view = render(OnboardingTour, {
			steps: [centre('A'), centre('B'), centre('C'), centre('D')],
			show: true,
			currentStep: 3
		});
		await vi.advanceTimersByTimeAsync(0);
		await view.rerender({ steps: [centre('A'), centre('B')] });
		await vi.advanceTimersByTimeAsync(0);
		expect(title()).toBe('B');
		expect(screen.getByText('2 / 2')).toBeTruthy();
	});

	it('runs a step’s preparation before looking for its element', async () => {
		let el: HTMLElement | undefined;
		const prepare = vi.fn(async () => void (el = target('late')));
		render(OnboardingTour, {
			steps: [{ ...at('late', 'Late'), prepare }],
			show: true
		});
		await vi.advanceTimersByTimeAsync(100);
		expect(prepare).toHaveBeenCalledOnce();
		expect(el).toBeDefined();
		expect(document.querySelector('.hole')).not.toBeNull();
	});
});

import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import DownloadHud from './DownloadHud.svelte';
import type { DownloadRecord } from './download-flight';

const record = (over: Partial<DownloadRecord> = {}): DownloadRecord => ({
	run: 1,
	phase: 'saving',
	filename: 'corvane-image-7.png',
	path: '/home/u/Downloads/corvane-image-7.png',
	thumb: 'data:image/png;base64,iVBOR',
	from: null,
	...over
});

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const title = () => screen.getByRole('status').querySelector('.title')?.textContent;

describe('DownloadHud', () => {
	it('lands at once without a source, shows the phase, and goes 4.8 s after "done"', async () => {
		const ondismiss = vi.fn();
		const onreveal = vi.fn();
		const view = render(DownloadHud, { download: record(), ondismiss, onreveal });
		await vi.advanceTimersByTimeAsync(0);
		expect(title()).toBe('Saving image…');
		expect(screen.queryByRole('button', { name: 'Show in folder' })).toBeNull();
		expect(screen.getByText('corvane-image-7.png')).toBeTruthy();

		await view.rerender({ download: record({ phase: 'done' }) });
		expect(title()).toBe('Saved to Downloads');
		await fireEvent.click(screen.getByRole('button', { name: 'Show in folder' }));
		expect(onreveal).toHaveBeenCalledWith('/home/u/Downloads/corvane-image-7.png');
		await vi.advanceTimersByTimeAsync(4799);
		expect(ondismiss).not.toHaveBeenCalled();
		await vi.advanceTimersByTimeAsync(1);
		expect(ondismiss).toHaveBeenCalledOnce();
	});

	it('stays while hovered and an error goes after 3.8 s', async () => {
		const ondismiss = vi.fn();
		render(DownloadHud, { download: record({ phase: 'error' }), ondismiss, dark: true });
		await vi.advanceTimersByTimeAsync(0);
		expect(title()).toBe("Couldn't save image");
		expect(screen.queryByRole('button')).toBeNull();
		const panel = screen.getByRole('status');
		await fireEvent.pointerEnter(panel);
		await vi.advanceTimersByTimeAsync(10_000);
		expect(ondismiss).not.toHaveBeenCalled();
		await fireEvent.pointerLeave(panel);
		await vi.advanceTimersByTimeAsync(3799);
		expect(ondismiss).not.toHaveBeenCalled();
		await vi.advanceTimersByTimeAsync(1);
		expect(ondismiss).toHaveBeenCalledOnce();
	});

	it('reads "saving" until the fly-in lands, capped at 1,010 ms', async () => {
		// The fly-in never reports its end: the cap lands it.
		const real = Element.prototype.animate;
		const animate = vi.spyOn(Element.prototype, 'animate').mockImplementation(function (this: Element, ...args) {
			const a = real.apply(this, args);
			if (!this.classList.contains('dl-flyer')) return a;
			Object.defineProperty(a, 'finished', { value: new Promise(() => {}) });
			return a;
		});
		const flights = () =>
			animate.mock.contexts
				.map((el, i) => [el as Element, i] as const)
				.filter(([el]) => el.classList.contains('dl-flyer'));
		{
			const ondismiss = vi.fn();
			render(DownloadHud, {
				download: record({ phase: 'done', from: { left: 10, top: 10, width: 440, height: 220 } }),
				ondismiss
			});
			await vi.advanceTimersByTimeAsync(20); // the next frame starts the flight
			expect(flights()).toHaveLength(1);
			const [frames, timing] = animate.mock.calls[flights()[0][1]] as unknown as [Keyframe[], KeyframeAnimationOptions];
			expect(frames).toHaveLength(25);
			expect(timing.duration).toBe(760);
			expect(document.querySelector('.dl-flyer')).not.toBeNull();
			expect(title()).toBe('Saving image…');
			await vi.advanceTimersByTimeAsync(1000);
			expect(title()).toBe('Saving image…');
			await vi.advanceTimersByTimeAsync(10);
			expect(title()).toBe('Saved to Downloads');
			expect(document.querySelector('.dl-flyer')).toBeNull();
			expect(screen.getByRole('status').querySelector('.well img')?.getAttribute('src')).toBe(
				'data:image/png;base64,iVBOR'
			);
		}
	});

	it('never puts a thumb that is no image data into the page', async () => {
		render(DownloadHud, { download: record({ phase: 'done', thumb: 'https://tracker.example/x.png' }) });
		await vi.advanceTimersByTimeAsync(0);
		expect(document.querySelector('img')).toBeNull();
	});
});

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setReducedMotion } from '$lib/testing';
import { DragLifter } from './drag-lifter';

let el: HTMLElement;
beforeEach(() => {
	vi.useFakeTimers();
	el = document.body.appendChild(document.createElement('div'));
});
afterEach(() => {
	vi.useRealTimers();
	document.body.replaceChildren();
});

const frames = () => vi.getTimerCount();

describe('DragLifter', () => {
	it('lifts on the next frame, tilts while moving and stops asking for frames once settled', () => {
		const lifter = DragLifter(el, { x: 10, y: 20, originX: 5, originY: 6 });
		expect(el.style.transformOrigin).toBe('5px 6px');
		expect(el.style.transform).toBe('translate(10px, 20px)');
		vi.advanceTimersToNextFrame();
		expect(el.classList.contains('is-lifted')).toBe(true);
		expect(frames()).toBe(0);

		lifter.moveTo(40, 20);
		lifter.moveTo(50, 22);
		expect(frames()).toBe(1); // one frame for both moves
		vi.advanceTimersToNextFrame();
		expect(el.style.transform).toBe('translate(50px, 22px) rotate(1.20deg)'); // min(6, 40 x 0.45) x 0.2
		for (let i = 0; i < 200 && frames() > 0; i++) vi.advanceTimersToNextFrame();
		expect(frames()).toBe(0);
		expect(el.style.transform).toBe('translate(50px, 22px) rotate(0.00deg)');
		lifter.destroy();
		expect(el.isConnected).toBe(false);
	});

	it('lands on a target in 280 ms and stays until destroyed; without one it fades and goes', async () => {
		const target = document.body.appendChild(document.createElement('div'));
		target.getBoundingClientRect = () => ({ left: 100, top: 50, width: 40, height: 20 }) as DOMRect;
		const lifter = DragLifter(el, { x: 0, y: 0, originX: 0, originY: 0 });
		const landed = vi.fn();
		void lifter.land(target).then(landed);
		expect(el.classList.contains('is-landing')).toBe(true);
		expect(el.style.transform).toBe('translate(120px, 60px) rotate(0.00deg)');
		await vi.advanceTimersByTimeAsync(279);
		expect(landed).not.toHaveBeenCalled();
		await vi.advanceTimersByTimeAsync(1);
		expect(landed).toHaveBeenCalled();
		expect(el.isConnected).toBe(true);

		const other = document.body.appendChild(document.createElement('div'));
		const gone = DragLifter(other, { x: 0, y: 0, originX: 0, originY: 0 }).land(null);
		expect(other.classList.contains('is-vanishing')).toBe(true);
		await vi.advanceTimersByTimeAsync(180);
		await gone;
		expect(other.isConnected).toBe(false);
	});

	it('does not tilt and lands at once with reduced motion', async () => {
		setReducedMotion(true);
		const lifter = DragLifter(el, { x: 0, y: 0, originX: 0, originY: 0 });
		lifter.moveTo(100, 0);
		vi.advanceTimersToNextFrame();
		expect(el.style.transform).toBe('translate(100px, 0px) rotate(0.00deg)');
		await lifter.land(document.body);
		expect(el.isConnected).toBe(false);
	});

	it('lands whatever the animations around its target do: endless ones play on, the others end', async () => {
		const holder = document.body.appendChild(document.createElement('div'));
		const target = holder.appendChild(document.createElement('div'));
		target.getBoundingClientRect = () => ({ left: 0, top: 0, width: 10, height: 10 }) as DOMRect;
		const animation = (endTime: number, finish: () => void) =>
			({ effect: { getComputedTiming: () => ({ endTime }) }, finish: vi.fn(finish) }) as unknown as Animation;
		const throws = () => {
			throw new DOMException('Animation has infinite end time', 'InvalidStateError');
		};
		const pulse = animation(Infinity, throws);
		const move = animation(300, () => {});
		const stubborn = animation(200, throws);
		holder.getAnimations = () => [pulse, move, stubborn];
		const landed = DragLifter(el, { x: 0, y: 0, originX: 0, originY: 0 }).land(target);
		await vi.advanceTimersByTimeAsync(280);
		await expect(landed).resolves.toBeUndefined();
		expect(pulse.finish).not.toHaveBeenCalled();
		expect(move.finish).toHaveBeenCalledOnce();
		expect(stubborn.finish).toHaveBeenCalledOnce();
	});
});

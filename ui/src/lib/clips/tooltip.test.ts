import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Tooltip } from './tooltip';

let el: HTMLElement;
beforeEach(() => {
	vi.useFakeTimers();
	el = document.body.appendChild(document.createElement('button'));
	el.textContent = 'Copy';
});
afterEach(() => {
	vi.useRealTimers();
	document.body.replaceChildren();
});

const tip = () => document.querySelector<HTMLElement>('.modern-tooltip');
const at = (top: number) =>
	(el.getBoundingClientRect = () => ({ top, bottom: top + 20, left: 100, width: 40, height: 20 }) as DOMRect);

describe('Tooltip', () => {
	it('appears 250 ms after the pointer enters and hides over 120 ms', () => {
		at(300);
		Tooltip(el, 'Copy clip');
		el.dispatchEvent(new Event('pointerenter'));
		vi.advanceTimersByTime(249);
		expect(tip()).toBeNull();
		vi.advanceTimersByTime(1);
		expect(tip()?.textContent).toBe('Copy clip');
		expect(tip()?.getAttribute('role')).toBe('tooltip');
		expect(tip()?.classList.contains('position-above')).toBe(true);
		vi.advanceTimersToNextFrame();
		expect(tip()?.classList.contains('visible')).toBe(true);

		el.dispatchEvent(new Event('pointerleave'));
		expect(tip()?.classList.contains('visible')).toBe(false);
		vi.advanceTimersByTime(120);
		expect(tip()).toBeNull();
	});

	it('flips below an element near the window top', () => {
		at(4);
		Tooltip(el, 'Pinned');
		el.dispatchEvent(new Event('pointerenter'));
		vi.advanceTimersByTime(250);
		expect(tip()?.classList.contains('position-below')).toBe(true);
		expect(tip()?.style.top).toBe('32px');
	});

	it('takes over the title and gives it back on destroy; text stays text', () => {
		at(300);
		el.title = 'Saved title';
		const handle = Tooltip(el, '');
		expect(el.hasAttribute('title')).toBe(false);
		el.dispatchEvent(new Event('pointerenter'));
		vi.advanceTimersByTime(250);
		expect(tip()?.textContent).toBe('Saved title');
		handle.update('<img src=x onerror=alert(1)>');
		el.dispatchEvent(new Event('pointerleave'));
		el.dispatchEvent(new Event('pointerenter'));
		vi.advanceTimersByTime(250);
		expect(tip()?.textContent).toBe('<img src=x onerror=alert(1)>');
		expect(document.querySelector('img')).toBeNull();
		handle.destroy();
		expect(tip()).toBeNull();
		expect(el.title).toBe('Saved title');
	});

	it('a press hides it at once and keeps it away until the pointer leaves', () => {
		at(300);
		Tooltip(el, 'Delete');
		el.dispatchEvent(new Event('pointerenter'));
		vi.advanceTimersByTime(250);
		el.dispatchEvent(new Event('pointerdown'));
		expect(tip()).toBeNull();
		el.dispatchEvent(new Event('pointerenter'));
		vi.advanceTimersByTime(500);
		expect(tip()).toBeNull();
		el.dispatchEvent(new Event('pointerleave'));
		el.dispatchEvent(new Event('pointerenter'));
		vi.advanceTimersByTime(250);
		expect(tip()).not.toBeNull();
		window.dispatchEvent(new Event('scroll'));
		vi.advanceTimersByTime(120);
		expect(tip()).toBeNull();
	});

	it('is dark inside a dark element', () => {
		at(300);
		const dark = document.body.appendChild(document.createElement('div'));
		dark.className = 'dark';
		dark.appendChild(el);
		Tooltip(el, 'x');
		el.dispatchEvent(new Event('pointerenter'));
		vi.advanceTimersByTime(250);
		expect(tip()?.classList.contains('dark')).toBe(true);
	});
});

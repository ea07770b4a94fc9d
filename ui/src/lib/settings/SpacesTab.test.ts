import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '$lib/testing';
import SpaceColorPicker from './SpaceColorPicker.svelte';
import SpacesTab from './SpacesTab.svelte';
import { Spaces } from './spaces.svelte';

let bridge: FakeBridge;

function show(custom: unknown[], colours: Record<string, unknown> = {}) {
	localStorage.setItem('corvane.customCategories', JSON.stringify(custom));
	localStorage.setItem('corvane.categoryColors', JSON.stringify(colours));
	const spaces = new Spaces();
	spaces.load();
	return render(SpacesTab, { spaces });
}

// jsdom has no pointer events; these carry the mouse fields and the pointer id.
class FakePointerEvent extends MouseEvent {
	pointerId: number;
	constructor(type: string, init: PointerEventInit = {}) {
		super(type, init);
		this.pointerId = init.pointerId ?? 0;
	}
}

beforeEach(() => {
	vi.stubGlobal('PointerEvent', FakePointerEvent);
	bridge = installFakeBridge({ label: 'settings' });
});
afterEach(() => {
	bridge.uninstall();
	vi.useRealTimers();
	vi.unstubAllGlobals();
});

describe('spaces tab', () => {
	it('shows a hostile name as text and never puts a hostile colour into a style', () => {
		const name = '<img src=x onerror=alert(1)>';
		const view = show([{ id: 'custom-1', label: name, dot: 'red" onclick="x' }], { text: 'url(//evil)' });
		expect(screen.getByText(name)).toBeTruthy();
		expect(view.container.querySelector('img')).toBeNull();
		const dots = [...view.container.querySelectorAll<HTMLElement>('.dot')].map((d) =>
			d.style.getPropertyValue('--dot')
		);
		expect(dots.every((d) => /^#[0-9a-f]{6}$/i.test(d))).toBe(true);
		expect(screen.getByRole('button', { name: `Choose color for ${name}` })).toBeTruthy();
	});

	it('keeps the colour exactly when the picker closes without a drag', async () => {
		show([{ id: 'custom-1', label: 'Work', dot: '#4a90d9' }]);
		await fireEvent.click(screen.getByRole('button', { name: 'Choose color for Work' }));
		expect(screen.getByRole('dialog', { name: 'Choose space color' })).toBeTruthy();
		await fireEvent.click(screen.getByRole('button', { name: 'Done' }));
		expect(screen.queryByRole('dialog')).toBeNull();
		expect(JSON.parse(localStorage.getItem('corvane.categoryColors')!)['custom-1']).toBe('#4a90d9');
	});

	it('reports at most once a frame during a drag and writes storage once, on release and close', async () => {
		vi.useFakeTimers();
		show([{ id: 'custom-1', label: 'Work', dot: '#4a90d9' }]);
		await fireEvent.click(screen.getByRole('button', { name: 'Choose color for Work' }));
		const pad = screen.getByRole('slider', { name: 'Saturation and lightness' });
		pad.getBoundingClientRect = () => ({ left: 0, top: 0, width: 100, height: 100 }) as DOMRect;
		const writes = vi.spyOn(Storage.prototype, 'setItem');
		await fireEvent.pointerDown(pad, { clientX: 10, clientY: 10, pointerId: 1 });
		for (let x = 11; x < 60; x++) await fireEvent.pointerMove(pad, { clientX: x, clientY: 20, pointerId: 1 });
		vi.advanceTimersByTime(16);
		await fireEvent.pointerUp(pad, { clientX: 60, clientY: 20, pointerId: 1 });
		expect(writes).not.toHaveBeenCalled();
		await fireEvent.keyDown(window, { key: 'Escape' });
		expect(writes.mock.calls.filter(([k]) => k === 'corvane.categoryColors')).toHaveLength(1);
		const stored = JSON.parse(localStorage.getItem('corvane.categoryColors')!)['custom-1'];
		expect(stored).toMatch(/^#[0-9a-f]{6}$/);
		expect(stored).not.toBe('#4a90d9');
	});

	it('names a new space and puts it in rename mode', async () => {
		show([
			{ id: 'custom-1', label: 'Space 1', dot: '#4a90d9' },
			{ id: 'custom-2', label: 'Space 3', dot: '#4a90d9' }
		]);
		await fireEvent.click(screen.getByRole('button', { name: 'New' }));
		const field = screen.getByRole('textbox', { name: 'Space name' }) as HTMLInputElement;
		expect(field.value).toBe('Space 4');
		await fireEvent.input(field, { target: { value: '  Trips ' } });
		await fireEvent.keyDown(field, { key: 'Enter' });
		expect(screen.getByText('Trips')).toBeTruthy();
	});

	it('renames in a field that takes the focus: Enter and leaving commit, Escape cancels, blank keeps the name', async () => {
		show([{ id: 'custom-1', label: 'Work', dot: '#4a90d9' }]);
		const stored = () => JSON.parse(localStorage.getItem('corvane.customCategories')!)[0].label;
		const rename = async (typed: string, end: (field: HTMLInputElement) => Promise<unknown>) => {
			await fireEvent.click(screen.getByRole('button', { name: /^Rename / }));
			const field = screen.getByRole('textbox', { name: 'Space name' }) as HTMLInputElement;
			expect(document.activeElement).toBe(field);
			expect([field.selectionStart, field.selectionEnd]).toEqual([0, field.value.length]);
			await fireEvent.input(field, { target: { value: typed } });
			await end(field);
			expect(screen.queryByRole('textbox', { name: 'Space name' })).toBeNull();
		};
		const cases: [string, (field: HTMLInputElement) => Promise<unknown>, string][] = [
			['Trips', (f) => fireEvent.keyDown(f, { key: 'Enter' }), 'Trips'],
			['Lost', (f) => fireEvent.keyDown(f, { key: 'Escape' }), 'Trips'],
			[' Home ', (f) => fireEvent.blur(f), 'Home'],
			['   ', (f) => fireEvent.keyDown(f, { key: 'Enter' }), 'Home']
		];
		for (const [typed, end, label] of cases) {
			await rename(typed, end);
			expect([screen.getByText(label).textContent, stored()]).toEqual([label, label]);
		}
		// Enter and Escape give the focus back to the row's rename button.
		expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Rename Home' }));
	});

	it('builds only the rows near the view of a long list, and the rest as it scrolls', async () => {
		const many = Array.from({ length: 200 }, (_, i) => ({
			id: `custom-${i + 1}`,
			label: `Space ${i + 1}`,
			dot: '#4a90d9'
		}));
		show(many);
		const list = screen.getByRole('list', { name: 'Spaces' });
		// The list starts 100 px down a 580 px window and scrolls by `scrolled`.
		let scrolled = 0;
		vi.stubGlobal('innerHeight', 580);
		list.getBoundingClientRect = () => ({ top: 100 - scrolled, height: 209 * 48 }) as DOMRect;
		await fireEvent.scroll(list);
		const rows = () => screen.getAllByRole('listitem');
		// 10 rows in view and 6 more below; the 9 built-in spaces come first.
		expect(rows()).toHaveLength(16);
		expect(rows()[0].getAttribute('aria-posinset')).toBe('1');
		expect(rows()[0].getAttribute('aria-setsize')).toBe('209');
		expect(screen.queryByText('Space 200')).toBeNull();
		scrolled = 209 * 48 - 480;
		await fireEvent.scroll(list);
		expect(screen.getByText('Space 200')).toBeTruthy();
		expect(rows().at(-1)!.getAttribute('aria-posinset')).toBe('209');
		expect(list.style.paddingTop).toBe(`${(Math.floor((scrolled - 100) / 48) - 6) * 48}px`);
	});

	it("builds the rows for the window's height at once and measures the list only after its first frame", async () => {
		vi.useFakeTimers();
		vi.stubGlobal('innerHeight', 580);
		const reads = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect');
		const many = Array.from({ length: 200 }, (_, i) => ({
			id: `custom-${i + 1}`,
			label: `Space ${i + 1}`,
			dot: '#4a90d9'
		}));
		show(many);
		// 580 px hold 13 rows of 48 px, and 6 more are built below them.
		expect(screen.getAllByRole('listitem')).toHaveLength(19);
		expect(reads).not.toHaveBeenCalled();
		const list = screen.getByRole('list', { name: 'Spaces' });
		list.getBoundingClientRect = () => ({ top: 100, height: 209 * 48 }) as DOMRect;
		await vi.advanceTimersByTimeAsync(40);
		// Measured: the list starts 100 px down, so 10 rows are in view.
		expect(screen.getAllByRole('listitem')).toHaveLength(16);
	});

	it('the picker reports one colour per frame while dragging and one more on release', async () => {
		vi.useFakeTimers();
		const onchange = vi.fn();
		const onclose = vi.fn();
		render(SpaceColorPicker, { open: true, color: '#4a90d9', onchange, onclose });
		const rail = screen.getByRole('slider', { name: 'Hue' });
		rail.getBoundingClientRect = () => ({ left: 0, top: 0, width: 28, height: 200 }) as DOMRect;
		expect(rail.getAttribute('aria-valuenow')).toBe('211'); // #4a90d9
		await fireEvent.pointerDown(rail, { clientX: 5, clientY: 100, pointerId: 1 });
		for (let y = 100; y < 150; y++) await fireEvent.pointerMove(rail, { clientX: 5, clientY: y, pointerId: 1 });
		expect(onchange).not.toHaveBeenCalled();
		vi.advanceTimersByTime(16);
		expect(onchange).toHaveBeenCalledTimes(1);
		await fireEvent.pointerUp(rail, { clientX: 5, clientY: 150, pointerId: 1 });
		expect(onchange).toHaveBeenCalledTimes(2);
		expect(rail.getAttribute('aria-valuenow')).toBe('92'); // the last move, at 149 of 200
		await fireEvent.click(screen.getByRole('button', { name: 'Done' }));
		expect(onclose).toHaveBeenCalledOnce();
	});

	it("the picker's swatch and hex follow the handle while dragging", async () => {
		vi.useFakeTimers();
		const onchange = vi.fn();
		render(SpaceColorPicker, { open: true, color: '#4a90d9', onchange });
		const pad = screen.getByRole('slider', { name: 'Saturation and lightness' });
		pad.getBoundingClientRect = () => ({ left: 0, top: 0, width: 200, height: 200 }) as DOMRect;
		const hex = () => document.querySelector('.foot .hex')!.textContent;
		const swatch = () => document.querySelector<HTMLElement>('.foot .swatch')!.style.background;
		expect(hex()).toBe('#4a90d9');
		await fireEvent.pointerDown(pad, { clientX: 180, clientY: 40, pointerId: 1 });
		await fireEvent.pointerMove(pad, { clientX: 190, clientY: 30, pointerId: 1 });
		vi.advanceTimersByTime(16);
		const reported = onchange.mock.lastCall![0];
		expect(reported).not.toBe('#4a90d9');
		// Still pressed: the foot already shows what the space was given.
		expect(hex()).toBe(reported);
		expect(swatch()).not.toBe('');
		const handle = document.querySelector<HTMLElement>('.handle')!.style.background;
		expect(swatch()).toBe(handle);
	});
});

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import PopupPage from './PopupPage.svelte';
import { pool_size } from './row-window';
import { clip, type Tuple } from '$lib/testing/popup-fixture';

let bridge: FakeBridge;
let unmount: (() => void) | undefined;

beforeEach(() => {
	vi.useFakeTimers({ now: new Date('2026-12-16T10:00:00Z') });
});
afterEach(() => {
	unmount?.();
	bridge?.uninstall();
	delete window.__corvaneOpen;
	vi.useRealTimers();
});

async function shown(clips: Tuple[], answers: Record<string, unknown> = {}) {
	bridge = installFakeBridge({
		label: 'popup',
		answers: {
			get_clips: clips,
			get_clip_stats: [clips.length, 1],
			get_universal_paste: false,
			get_queue_items: [],
			get_paste_queue_shortcut: '',
			...answers
		}
	});
	unmount = render(PopupPage).unmount;
	await settle();
	window.__corvaneOpen!(1);
	await vi.advanceTimersByTimeAsync(400);
	await settle();
}
const list = () => screen.getByRole('region', { name: 'Clips' });
const rows = () => [...list().querySelectorAll<HTMLElement>('[role="button"][data-id]')];
/** The block that holds the rows is as tall as every drawn row. */
const drawn_height = () => list().querySelector<HTMLElement>(':scope > div')?.style.height;
const height_of = (rows: number) => `${rows * 80 - 8}px`;
const wrappers = () => [...list().querySelectorAll<HTMLElement>(':scope > div > [data-id]')];
const ids = () => rows().map((r) => Number(r.dataset.id));

/** The pointer enters `el` and moves over it, at this screen position. */
async function point_at(el: HTMLElement, screenX: number, screenY: number) {
	await fireEvent.pointerEnter(el);
	await fireEvent(el, new MouseEvent('pointermove', { bubbles: true, screenX, screenY }));
}

async function scroll_list_to(top: number) {
	Object.defineProperty(list(), 'scrollTop', { value: top, configurable: true });
	await fireEvent.scroll(list());
}

describe('popup page', () => {
	it('draws nothing before the first open, then the list with the search focused', async () => {
		bridge = installFakeBridge({ label: 'popup', answers: { get_clips: [clip(1)], get_clip_stats: [1, 0] } });
		unmount = render(PopupPage).unmount;
		await settle();
		expect(screen.queryByRole('region', { name: 'Clips' })).toBeNull();
		window.__corvaneOpen!(1);
		await vi.advanceTimersByTimeAsync(400);
		await settle();
		expect(rows()).toHaveLength(1);
		expect(document.activeElement).toBe(screen.getByRole('textbox', { name: 'Search Clipboard' }));
	});

	it('renders clip text, titles and labels as text, never as markup', async () => {
		localStorage.setItem('corvane.customClipTitles', JSON.stringify({ '2': '<b onclick=x>t</b>' }));
		await shown([clip(2, 'x'), clip(1, '<img src=x onerror="window.__x=1">')]);
		expect(list().querySelector('img[src="x"], b')).toBeNull();
		expect(rows()[1].textContent).toContain('<img src=x onerror="window.__x=1">');
		expect(rows()[0].textContent).toContain('<b onclick=x>t</b>');
		expect((window as { __x?: number }).__x).toBeUndefined();
	});

	it('lets right-to-left text, titles and searches take their direction from their content', async () => {
		const arabic = 'مرحبا بالعالم';
		const hebrew = 'שלום עולם';
		localStorage.setItem('corvane.customClipTitles', JSON.stringify({ '2': hebrew }));
		await shown([clip(2, 'x'), clip(1, arabic)]);
		expect(screen.getByText(arabic).getAttribute('dir')).toBe('auto');
		expect(screen.getByText(hebrew).getAttribute('dir')).toBe('auto');
		expect(screen.getByRole('textbox', { name: 'Search Clipboard' }).getAttribute('dir')).toBe('auto');
	});

	it('lets only #rgb/#rrggbb colours reach styles and only a-z0-9- into the category class', async () => {
		localStorage.setItem('corvane.categoryColors', JSON.stringify({ 'custom-1': 'red;background:url(http://x)' }));
		await shown([clip(1, 'work', { category: 'custom-1' }), clip(2, 'odd', { category: 'a"b c' })]);
		const [work, odd] = rows();
		expect(work.getAttribute('style')).not.toContain('url(');
		expect(work.style.getPropertyValue('--dot')).toBe('#6e8466');
		expect(odd.className).toContain('cat-abc');
	});

	it('offers Show more with the count left and shows the empty texts', async () => {
		await shown(Array.from({ length: 77 }, (_, i) => clip(77 - i)));
		expect(drawn_height()).toBe(height_of(60));
		expect(screen.getByRole('button', { name: 'Show more (17 left)' })).toBeTruthy();
		await fireEvent.input(screen.getByRole('textbox', { name: 'Search Clipboard' }), { target: { value: 'zzz' } });
		expect(screen.getByText('No matching clips')).toBeTruthy();
	});

	it('builds only the rows near the view, the others as the list scrolls, and keeps a renamed row', async () => {
		await shown(Array.from({ length: 300 }, (_, i) => clip(300 - i)));
		await fireEvent.click(screen.getByRole('button', { name: 'Show more (240 left)' }));
		await fireEvent.click(screen.getByRole('button', { name: 'Show more (180 left)' }));
		expect(drawn_height()).toBe(height_of(180));
		expect(ids()[0]).toBe(300);
		expect(rows().length).toBeLessThan(30);
		await fireEvent.dblClick(within(rows()[0]).getByRole('note'));
		expect(screen.getByRole('textbox', { name: 'Title' })).toBeTruthy();

		await scroll_list_to(100 * 80);
		expect(ids()).toContain(200);
		expect(ids()).not.toContain(299);
		expect(rows().length).toBeLessThan(32);
		// The row being renamed stays built with its field.
		expect(ids()).toContain(300);
		expect(screen.getByRole('textbox', { name: 'Title' })).toBeTruthy();

		await scroll_list_to(180 * 80);
		expect(ids()).toContain(121);
	});

	it('hands a pool of row elements over as the list scrolls, each placed at its row and in order', async () => {
		await shown(Array.from({ length: 300 }, (_, i) => clip(300 - i)));
		await fireEvent.click(screen.getByRole('button', { name: 'Show more (240 left)' }));
		await fireEvent.click(screen.getByRole('button', { name: 'Show more (180 left)' }));
		const seen = new Set<HTMLElement>();
		for (const top of [0, 80, 2000, 2040, 6000, 9000, 4000, 13000, 200, 14000]) {
			await scroll_list_to(top);
			for (const w of wrappers()) {
				seen.add(w);
				// Clip 300 is drawn first, 4 px of padding above it.
				expect(w.style.top).toBe(`${(300 - Number(w.dataset.id)) * 80}px`);
			}
			const first = Math.floor(Math.max(0, top - 4) / 80);
			expect(ids()).toContain(300 - first);
			// The elements stand in the rows' order, as assistive technology reads them.
			expect(ids()).toEqual([...ids()].sort((a, b) => b - a));
		}
		// No more than the pool for the window's 768 px.
		expect(seen.size).toBeLessThanOrEqual(pool_size(768));
	});

	it('builds the action buttons of the selected and the hovered row only', async () => {
		await shown([clip(3), clip(2), clip(1)]);
		const deletes = () => rows().map((r) => within(r).queryByRole('button', { name: 'Delete' }) !== null);
		expect(deletes()).toEqual([true, false, false]);
		await fireEvent.keyDown(window, { key: 'ArrowDown' });
		expect(deletes()).toEqual([false, true, false]);
		await point_at(rows()[2], 40, 200);
		expect(deletes()).toEqual([false, false, true]);
		await fireEvent.pointerLeave(rows()[2]);
		expect(deletes()).toEqual([false, false, true]);
		await point_at(rows()[0], 40, 40);
		expect(within(rows()[0]).getByRole('button', { name: 'Pin' })).toBeTruthy();
		expect(deletes()).toEqual([true, false, false]);
	});

	it.each([
		// [fill, stroke] of the dock's active Saved, the row's filled save and its empty pin
		['light', { saved_filter: ['#000000', '#ffffff'], row_save: ['#000000', '#ffffff'], pin: ['#ffffff', '#000000'] }],
		['dark', { saved_filter: ['currentColor', '#2a2722'], row_save: ['#ffffff', '#1d1b17'], pin: ['none', '#ffffff'] }]
	])('draws the save and pin icons in the %s theme through their colours', async (theme, want) => {
		localStorage.setItem('corvane.theme', theme);
		await shown([clip(1, 'saved one', { saved: true })]);
		const paint = (button: HTMLElement) => {
			const svg = button.querySelector('svg')!;
			return [svg.getAttribute('fill'), svg.getAttribute('stroke')];
		};
		await fireEvent.click(screen.getByRole('button', { name: 'Saved' }));
		await settle();
		expect(paint(screen.getByRole('button', { name: 'Saved' }))).toEqual(want.saved_filter);
		const row = rows()[0];
		expect(paint(within(row).getByRole('button', { name: 'Unsave' }))).toEqual(want.row_save);
		expect(paint(within(row).getByRole('button', { name: 'Pin' }))).toEqual(want.pin);
	});

	it('without clips: the start text and a disabled Clear history', async () => {
		await shown([]);
		expect(screen.getByText('Copy something to get started')).toBeTruthy();
		expect((screen.getByRole('button', { name: 'Clear history' }) as HTMLButtonElement).disabled).toBe(true);
		for (const name of ['Universal Paste', 'Toggle categories', 'Saved', 'Pinned'])
			expect(screen.getByRole('button', { name })).toBeTruthy();
	});

	it('shows the queue pills with Next: and the fallback badge', async () => {
		await shown([], { get_universal_paste: true, get_queue_items: ['first text', 'b'.repeat(30)] });
		const panel = screen.getByRole('region', { name: 'Universal Paste' });
		expect(panel.textContent).toContain('Next: first text');
		expect(panel.textContent).toContain('b'.repeat(25) + '...');
		expect(within(panel).getByText('Ctrl+Shift+V')).toBeTruthy();
	});

	it('Enter in the rename field saves the title and picks nothing', async () => {
		await shown([clip(2), clip(1)]);
		await fireEvent.click(within(rows()[0]).getByRole('button', { name: 'Rename' }));
		const field = screen.getByRole('textbox', { name: 'Title' }) as HTMLInputElement;
		field.value = 'Named';
		await fireEvent.keyDown(field, { key: 'Enter' });
		await vi.advanceTimersByTimeAsync(500);
		await settle();
		expect(bridge.callsOf('copy_clip')).toEqual([]);
		expect(rows()[0].textContent).toContain('Named');
		expect(JSON.parse(localStorage.getItem('corvane.customClipTitles')!)).toEqual({ '2': 'Named' });
	});

	it('Escape closes the sheet first, then the popup', async () => {
		await shown([clip(1)]);
		await fireEvent.click(screen.getByRole('button', { name: 'Toggle categories' }));
		expect(screen.getByRole('dialog', { name: 'Categories' })).toBeTruthy();
		await fireEvent.keyDown(window, { key: 'Escape' });
		expect(screen.queryByRole('dialog', { name: 'Categories' })).toBeNull();
		await fireEvent.keyDown(window, { key: 'Escape' });
		await vi.advanceTimersByTimeAsync(300);
		expect(bridge.callsOf('plugin:window|hide')).toHaveLength(1);
	});

	it('an image clip holding no image data shows the fallback face', async () => {
		await shown([clip(1, '__corvane_image__:40', { category: 'image' })], {
			get_clip_content: 'data:text/html;base64,PHNjcmlwdD4='
		});
		await vi.advanceTimersByTimeAsync(50);
		await settle();
		expect(list().querySelector('img')).toBeNull();
	});
});

describe('row moves', () => {
	const wrapper = (id: number) => list().querySelector<HTMLElement>(`:scope > div > [data-id="${id}"]`)!;

	it('play from the rows’ places and place the leaving rows where they were, reading no layout', async () => {
		await shown(Array.from({ length: 10 }, (_, i) => clip(10 - i)));
		const animate = vi.spyOn(Element.prototype, 'animate');
		const rects = vi.spyOn(Element.prototype, 'getBoundingClientRect');
		const tops = vi.spyOn(HTMLElement.prototype, 'offsetTop', 'get');
		await fireEvent.input(screen.getByRole('textbox', { name: 'Search Clipboard' }), { target: { value: 'clip 1' } });
		await settle();
		const moves = animate.mock.calls
			.map(([frames]) => (frames as Keyframe[])[0]?.transform)
			.filter((f) => typeof f === 'string' && f.startsWith('translate('));
		// Clip 1 comes up from the 10th place to the 2nd: 8 places of 80 px.
		expect(moves).toEqual(['translate(0px, 640px)']);
		// Clip 9 was 2nd, one place of 80 px down, and slides out from there.
		expect(wrapper(9).style.top).toBe('80px');
		expect(wrapper(2).style.top).toBe(`${8 * 80}px`);
		expect(wrapper(10).style.top).toBe('0px');
		expect(rects).not.toHaveBeenCalled();
		expect(tops).not.toHaveBeenCalled();
	});
});

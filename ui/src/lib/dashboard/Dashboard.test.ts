import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { tick } from 'svelte';
import { cleanup, fireEvent, render, screen, within } from '@testing-library/svelte';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import { create_theme } from '$lib/state';
import type { ClipRow } from './board-clip';
import Dashboard from './Dashboard.svelte';

const row = (
	id: number,
	text: string,
	extra: Partial<{ category: string; pinned: number; saved: number }> = {}
): ClipRow => [text, extra.category ?? 'text', '2026-01-01 00:00:00', id, extra.pinned ?? 0, extra.saved ?? 0, null];

let bridge: FakeBridge;
let rows: ClipRow[];
let fetch_answer: () => Promise<Response>;

beforeEach(() => {
	vi.spyOn(console, 'error').mockImplementation(() => {});
	localStorage.setItem('corvane.migrated_defaults_v2', 'true');
	localStorage.setItem('corvane.v2_dashboard_tour_completed', 'true');
	rows = [];
	fetch_answer = () => Promise.reject(new TypeError('Load failed'));
	vi.stubGlobal(
		'fetch',
		vi.fn(() => fetch_answer())
	);
	bridge = installFakeBridge({
		answers: { get_clips: () => rows, get_clip_stats: () => [rows.length, 0], 'plugin:window|is_maximized': false }
	});
});

afterEach(() => {
	cleanup();
	vi.useRealTimers();
	bridge.uninstall();
	vi.unstubAllGlobals();
});

async function show(list: ClipRow[]) {
	rows = list;
	const theme = create_theme('dashboard');
	render(Dashboard, { theme });
	await settle();
	await vi.waitFor(() => expect(bridge.callsOf('get_clips').length).toBeGreaterThan(0));
	await settle();
}

const cards = () => screen.queryAllByRole('button').filter((el) => el.classList.contains('clip-card'));

describe('the dashboard', () => {
	it('shows clip text as text, also under a search', async () => {
		const error = vi.spyOn(console, 'error').mockImplementation(() => {});
		const hostile = '<b>x</b><img src=x onerror="window.__pwned=1">';
		await show([row(2, hostile), row(1, '<b>alt</b>')]);
		expect(screen.getByText(hostile)).toBeTruthy();
		expect(document.querySelector('.card-board img[src="x"]')).toBeNull();

		await fireEvent.input(screen.getByPlaceholderText('Search clips'), { target: { value: 'lt' } });
		const card = cards()[0];
		const text = card.querySelector('.clip-text')!;
		expect(text.textContent).toBe('<b>alt</b>');
		// only text and <mark> elements: nothing of the clip was parsed as markup
		expect([...text.querySelectorAll('*')].map((el) => el.tagName)).toEqual(['MARK']);
		expect(text.querySelector('mark')?.textContent).toBe('lt');
		expect((window as { __pwned?: number }).__pwned).toBeUndefined();
		error.mockRestore();
	});

	it('draws cards with no inline style, their paint coming from a class', async () => {
		await show([row(3, 'https://example.com', { category: 'link' }), row(2, 'x'.repeat(300)), row(1, 'hello')]);
		expect(cards()).toHaveLength(3);
		// The engine keeps memory for every drawn element with an inline style.
		expect([...document.querySelectorAll('.card-board [style]')].map((el) => el.outerHTML.slice(0, 120))).toEqual([]);
		expect([...document.querySelectorAll('[role="status"] [style]')]).toEqual([]);
		// The link card takes its space's colour.
		expect(getComputedStyle(cards()[0]).getPropertyValue('--card-head').trim()).toMatch(/^#[0-9a-f]{6}$/i);
	});

	it('tilts a hovered card and moves its glow with the pointer through the two alone, and leaves no style behind', async () => {
		await show([row(2, 'two'), row(1, 'one')]);
		const card = cards()[0];
		card.getBoundingClientRect = () => ({
			left: 0,
			top: 0,
			width: 200,
			height: 100,
			right: 200,
			bottom: 100,
			x: 0,
			y: 0,
			toJSON: () => ({})
		});
		const glow = card.querySelector<HTMLElement>('.card-glow')!;
		await fireEvent(card, new MouseEvent('pointermove', { bubbles: true, clientX: 150, clientY: 25 }));
		await vi.waitFor(() =>
			expect(card.style.transform, card.style.transform).toMatch(/rotateX\(2\.50?deg\) rotateY\(2\.50?deg\)/)
		);
		// Only the card's own transform: an inherited variable would restyle all the card holds.
		expect(Array.from({ length: card.style.length }, (_, i) => card.style.item(i))).toEqual(['transform']);
		expect(glow.style.backgroundPosition).toBe('50px -75px');
		await fireEvent.pointerLeave(card);
		expect(card.hasAttribute('style')).toBe(false);
		expect(glow.hasAttribute('style')).toBe(false);
	});

	it('lets right-to-left text, titles and searches take their direction from their content', async () => {
		const arabic = 'مرحبا بالعالم';
		const hebrew = 'שלום עולם';
		localStorage.setItem('corvane.customClipTitles', JSON.stringify({ '1': hebrew }));
		await show([row(1, arabic)]);
		expect(screen.getByText(arabic).getAttribute('dir')).toBe('auto');
		expect(screen.getByRole('button', { name: hebrew }).getAttribute('dir')).toBe('auto');
		expect(screen.getByPlaceholderText('Search clips').getAttribute('dir')).toBe('auto');
		await fireEvent.click(screen.getByRole('button', { name: 'Rename clipboard' }));
		expect(screen.getByRole('textbox', { name: 'Clip title' }).getAttribute('dir')).toBe('auto');
	});

	it('opens the rename field with the whole title selected; Enter saves it, Escape keeps it', async () => {
		localStorage.setItem('corvane.customClipTitles', JSON.stringify({ '1': 'Shopping list' }));
		await show([row(1, 'eggs')]);
		await fireEvent.click(screen.getByRole('button', { name: 'Rename clipboard' }));
		const field = screen.getByRole('textbox', { name: 'Clip title' }) as HTMLInputElement;
		await tick();
		expect([field.value, field.selectionStart, field.selectionEnd]).toEqual(['Shopping list', 0, 13]);
		field.value = 'Groceries';
		await fireEvent.keyDown(field, { key: 'Enter' });
		expect(screen.getByRole('button', { name: 'Groceries' })).toBeTruthy();
		await fireEvent.click(screen.getByRole('button', { name: 'Rename clipboard' }));
		const again = screen.getByRole('textbox', { name: 'Clip title' }) as HTMLInputElement;
		again.value = 'Dropped';
		await fireEvent.keyDown(again, { key: 'Escape' });
		await fireEvent.blur(again);
		expect(screen.getByRole('button', { name: 'Groceries' })).toBeTruthy();
	});

	it.each(['e-mail', 'E-MAIL', 'c++', '(a|b)', '[x]', '\\d', 'a.b*'])(
		'marks a search for %j on the card',
		async (query) => {
			await show([row(2, 'Send the e-mail to c++ (a|b) [x] \\d a.b*'), row(1, 'nothing here')]);
			await fireEvent.input(screen.getByPlaceholderText('Search clips'), { target: { value: query } });
			expect(cards()).toHaveLength(1);
			expect(cards()[0].querySelector('mark.search-highlight')?.textContent?.toLowerCase()).toBe(query.toLowerCase());
		}
	);

	it('filters by search and by space chip, and shows the empty state', async () => {
		await show([row(3, 'https://example.com', { category: 'link' }), row(2, 'hello world'), row(1, 'goodbye')]);
		expect(cards()).toHaveLength(3);
		const strip = screen.getByRole('navigation', { name: 'Filter clips' });
		await fireEvent.click(within(strip).getByText('Links'));
		expect(cards()).toHaveLength(1);
		await fireEvent.click(within(strip).getByText('All'));
		await fireEvent.input(screen.getByPlaceholderText('Search clips'), { target: { value: 'nothing like it' } });
		expect(cards()).toHaveLength(0);
		expect(screen.getByText('No matching clips')).toBeTruthy();
		expect((screen.getByRole('button', { name: 'Clear clipboard history' }) as HTMLButtonElement).disabled).toBe(false);
	});

	it.each([
		['an empty list', () => Promise.resolve([])],
		['a refusal', () => Promise.reject(new Error('store locked'))]
	])('shows the empty state only once the first load has landed: %s', async (_, answer) => {
		let land = () => {};
		const landed = new Promise<void>((resolve) => (land = resolve));
		bridge.answer('get_clips', () => landed.then(answer));
		render(Dashboard, { theme: create_theme('dashboard') });
		await vi.waitFor(() => expect(bridge.callsOf('get_clips').length).toBeGreaterThan(0));
		await settle();
		expect(screen.queryByText('No clips here yet')).toBeNull();
		land();
		await vi.waitFor(() => expect(screen.getByText('No clips here yet')).toBeTruthy());
	});

	it('sweeps the light across the shell when the space changes, not at start', async () => {
		await show([row(2, 'https://example.com', { category: 'link' }), row(1, 'hello world')]);
		expect(document.querySelector('.shell-sweep')).toBeNull();
		await fireEvent.click(within(screen.getByRole('navigation', { name: 'Filter clips' })).getByText('Links'));
		expect(document.querySelector('.shell-sweep')).not.toBeNull();
	});

	it('runs the 1000 ms sweep only while some clip counts down', async () => {
		const every = vi.spyOn(window, 'setInterval');
		const sweeps = () => every.mock.calls.filter(([, ms]) => ms === 1000).length;
		await show([row(1, 'no timer')]);
		expect(sweeps()).toBe(0);
		rows = [['timed', 'text', '2026-01-01 00:00:00', 2, 0, 0, Math.floor(Date.now() / 1000) + 3600], ...rows];
		bridge.dispatch('clips-changed');
		await vi.waitFor(() => expect(sweeps()).toBe(1));
		expect(screen.getByRole('button', { name: 'Expand timer' })).toBeTruthy();
	});

	it('keeps each card leaning as it did while new clips push it along', async () => {
		await show([row(3, 'three'), row(2, 'two'), row(1, 'one')]);
		const leans = () =>
			Object.fromEntries(
				cards().map((card) => [card.dataset.id, [...card.classList].find((c) => c.startsWith('card-lean-'))])
			);
		const before = leans();
		expect(new Set(Object.values(before)).size).toBe(3);
		rows = [row(5, 'five'), row(4, 'four'), ...rows];
		bridge.dispatch('clips-changed');
		await vi.waitFor(() => expect(cards()).toHaveLength(5));
		expect(leans()).toMatchObject(before);
	});

	it('follows clip changes only while shown; once shown again it loads what it missed', async () => {
		vi.useFakeTimers();
		let state: DocumentVisibilityState = 'visible';
		vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => state);
		await show([row(1, 'one')]);
		const loads = () => bridge.callsOf('get_clips').filter((args) => !('limit' in args)).length;
		await vi.waitFor(() => expect(loads()).toBe(1));
		const stats = () => bridge.callsOf('get_clip_stats').length;
		const [clips_before, stats_before] = [loads(), stats()];
		state = 'hidden';
		document.dispatchEvent(new Event('visibilitychange'));
		rows = [row(2, 'two'), ...rows];
		bridge.dispatch('clips-changed');
		// Well past the reload's and the statistics' debounces.
		await vi.advanceTimersByTimeAsync(400);
		expect([loads(), stats(), cards().length]).toEqual([clips_before, stats_before, 1]);
		state = 'visible';
		document.dispatchEvent(new Event('visibilitychange'));
		await vi.waitFor(() => expect(cards()).toHaveLength(2));
		expect([loads(), stats()]).toEqual([clips_before + 1, stats_before + 1]);
		// Shown again with nothing missed: nothing is loaded.
		state = 'hidden';
		document.dispatchEvent(new Event('visibilitychange'));
		state = 'visible';
		document.dispatchEvent(new Event('visibilitychange'));
		await settle();
		expect(loads()).toBe(clips_before + 1);
	});

	it('pins on pointer-down without copying the card', async () => {
		await show([row(1, 'pin me')]);
		const pin = screen.getByRole('button', { name: 'Pin clip' });
		await fireEvent.pointerDown(pin, { button: 0 });
		await fireEvent.click(pin);
		await settle();
		expect(bridge.callsOf('toggle_pin')).toEqual([{ id: 1 }]);
		expect(bridge.callsOf('copy_clip')).toEqual([]);
		expect(screen.getByRole('button', { name: 'Unpin clip' })).toBeTruthy();
	});

	it('copies a card on click and on Enter', async () => {
		await show([row(1, 'copy me')]);
		await fireEvent.click(cards()[0]);
		await fireEvent.keyDown(cards()[0], { key: 'Enter' });
		await settle();
		expect(bridge.callsOf('copy_clip')).toEqual([{ content: 'copy me' }, { content: 'copy me' }]);
	});

	it('adds "Space 5" beside Space 2, Space 4 and Work, and opens settings', async () => {
		localStorage.setItem(
			'corvane.customCategories',
			JSON.stringify([
				{ id: 'custom-1', label: 'Space 2', dot: '#2f96e8' },
				{ id: 'custom-2', label: 'Space 4', dot: '#2f96e8' },
				{ id: 'custom-3', label: 'Work', dot: '#2f96e8' }
			])
		);
		await show([row(1, 'x')]);
		await fireEvent.click(screen.getByRole('button', { name: /Add/ }));
		await settle();
		const custom = JSON.parse(localStorage.getItem('corvane.customCategories')!);
		expect(custom.at(-1).label).toBe('Space 5');
		expect(bridge.callsOf('show_settings_window')).toHaveLength(1);
		expect(bridge.emitted('settings-changed')).toEqual([
			{ event: 'settings-changed', payload: { kind: 'categories' } }
		]);
		expect(screen.getByRole('button', { name: /Space 5/, pressed: true })).toBeTruthy();
	});

	it('falls back to "all" when the selected space is deleted elsewhere', async () => {
		localStorage.setItem(
			'corvane.customCategories',
			JSON.stringify([{ id: 'custom-1', label: 'Work', dot: '#2f96e8' }])
		);
		await show([row(1, 'x', { category: 'custom-1' }), row(2, 'y')]);
		const strip = screen.getByRole('navigation', { name: 'Filter clips' });
		await fireEvent.click(within(strip).getByRole('button', { name: /Work/ }));
		expect(cards()).toHaveLength(1);
		localStorage.setItem('corvane.customCategories', '[]');
		bridge.dispatch('settings-changed', { kind: 'categories' });
		await settle();
		expect(cards()).toHaveLength(2);
	});

	it('shows another space from its top, wherever the last one was scrolled', async () => {
		await show([row(3, 'https://a.example', { category: 'link' }), row(2, 'two'), row(1, 'one')]);
		const board = document.querySelector<HTMLElement>('.card-board')!;
		board.scrollTop = 500;
		const strip = screen.getByRole('navigation', { name: 'Filter clips' });
		await fireEvent.click(within(strip).getByRole('button', { name: /Links/ }));
		await settle();
		expect(cards()).toHaveLength(1);
		expect(document.querySelector('.card-board')).toBe(board);
		expect(board.scrollTop).toBe(0);
	});

	it('raises and focuses its window before a tour replayed from settings starts', async () => {
		await show([row(1, 'x')]);
		const calls: string[] = [];
		for (const op of ['show', 'set_focus']) bridge.answer(`plugin:window|${op}`, () => void calls.push(op));
		bridge.dispatch('settings-changed', { kind: 'replay-tour' });
		const tour = await vi.waitFor(() => screen.getByRole('dialog', { name: 'Guided tour' }));
		expect(calls).toEqual(['show', 'set_focus']);
		expect(bridge.callsOf('plugin:window|show')).toEqual([{ label: 'main' }]);
		expect(within(tour).getByText('Welcome to Corvane')).toBeTruthy();
	});

	it('starts on damaged space keys and repairs them', async () => {
		localStorage.setItem('corvane.categoryColors', '{not json');
		localStorage.setItem('corvane.categoryLabels', '"a text"');
		localStorage.setItem('corvane.hiddenCategories', '[');
		localStorage.setItem('corvane.categoryOrder', '{"x":1}');
		await show([row(1, 'still here')]);
		expect(screen.getByText('still here')).toBeTruthy();
		const strip = screen.getByRole('navigation', { name: 'Filter clips' });
		expect(within(strip).getByRole('button', { name: /Images/ })).toBeTruthy();
		expect(JSON.parse(localStorage.getItem('corvane.categoryColors')!).image).toBe('#badd3c');
		expect(localStorage.getItem('corvane.categoryLabels')).toBeNull();
		expect(localStorage.getItem('corvane.hiddenCategories')).toBeNull();
	});

	it('draws the first part of a long text, and up to 10,000 characters once its text is scrolled', async () => {
		const long = 'abcdefghij'.repeat(2_000);
		await show([row(5, long)]);
		const text = () => cards()[0].querySelector('.clip-text')!.textContent!;
		expect(text()).toBe(long.slice(0, 800));
		await fireEvent.scroll(cards()[0].querySelector('.clip-content')!);
		expect(text()).toBe(long.slice(0, 10_000));
		await fireEvent.click(cards()[0]);
		await settle();
		expect(bridge.callsOf('copy_clip')).toEqual([{ content: long }]);
	});

	it('never saves an image clip whose content is not a picture', async () => {
		await show([row(4, 'data:text/html;base64,PHNjcmlwdD48L3NjcmlwdD4=', { category: 'image' })]);
		await fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
		await fireEvent.click(screen.getByRole('menuitem', { name: /Download image/ }));
		await settle();
		expect(bridge.callsOf('download_image')).toEqual([]);
		await vi.waitFor(() => expect(screen.getByText("Couldn't save image")).toBeTruthy());
	});

	it('shows and searches a long text by its preview and copies it by id', async () => {
		const preview = 'start of a long text ' + 'x'.repeat(100);
		await show([row(7, `__corvane_text__:2097152:${preview}`)]);
		const card = cards()[0];
		expect(card.querySelector('.clip-text')?.textContent).toBe(preview);
		expect(within(card).getByText('2.0 MB')).toBeTruthy();
		await fireEvent.input(screen.getByPlaceholderText('Search clips'), { target: { value: 'long text' } });
		expect(cards()).toHaveLength(1);
		await fireEvent.input(screen.getByPlaceholderText('Search clips'), { target: { value: 'corvane_text' } });
		expect(cards()).toHaveLength(0);
		await fireEvent.input(screen.getByPlaceholderText('Search clips'), { target: { value: '' } });
		await fireEvent.click(cards()[0]);
		await settle();
		expect(bridge.callsOf('copy_clip_by_id')).toEqual([{ id: 7 }]);
		expect(bridge.callsOf('copy_clip')).toEqual([]);
	});

	it('opens settings with Ctrl+, and falls back to showing the window itself', async () => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		await show([]);
		bridge.reject('show_settings_window', 'no such window');
		await fireEvent.keyDown(window, { key: ',', ctrlKey: true });
		await settle();
		await settle();
		expect(bridge.calls.map((c) => [c.cmd, c.args.label])).toEqual(
			expect.arrayContaining([
				['plugin:window|show', 'settings'],
				['plugin:window|set_focus', 'settings']
			])
		);
		expect(bridge.emitted('settings-open')).toEqual([{ event: 'settings-open', payload: {} }]);
	});

	it.each([
		['Escape', () => fireEvent.keyDown(document.activeElement!, { key: 'Escape' })],
		['Discard', () => fireEvent.click(screen.getByRole('button', { name: 'Discard' }))],
		['the scrim', () => fireEvent.pointerDown(document.querySelector('.dial-timer-overlay')!)],
		['Save', () => fireEvent.click(screen.getByRole('button', { name: 'Save' }))]
	])('the timer dial takes the focus and %s gives it back to the card', async (_name, close) => {
		await show([row(2, 'other'), row(1, 'timed')]);
		const card = cards().find((el) => el.dataset.id === '1')!;
		await fireEvent.click(within(card).getByRole('button', { name: 'More actions' }));
		await fireEvent.click(screen.getByRole('menuitem', { name: /Auto-disappear/ }));
		const dial = screen.getByRole('slider', { name: 'Time until the clip disappears' });
		expect(document.activeElement).toBe(dial);
		await close();
		await settle();
		expect(screen.queryByRole('slider')).toBeNull();
		expect(document.activeElement).toBe(card);
	});

	it('Escape closes the timer dial wherever the focus is', async () => {
		await show([row(1, 'timed')]);
		await fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
		await fireEvent.click(screen.getByRole('menuitem', { name: /Auto-disappear/ }));
		(document.activeElement as HTMLElement).blur();
		await fireEvent.keyDown(window, { key: 'Escape' });
		expect(screen.queryByRole('slider')).toBeNull();
	});

	it('clears history but keeps the order and spaces', async () => {
		localStorage.setItem('corvane.clipPriorityOrder', '[1]');
		localStorage.setItem('corvane.customClipTitles', '{"1":"A"}');
		await show([row(1, 'x')]);
		await fireEvent.click(screen.getByRole('button', { name: 'Clear clipboard history' }));
		rows = [];
		await fireEvent.click(screen.getByRole('button', { name: 'Delete all' }));
		await settle();
		expect(bridge.callsOf('clear_all_clips')).toHaveLength(1);
		expect(localStorage.getItem('corvane.customClipTitles')).toBeNull();
		expect(localStorage.getItem('corvane.clipPriorityOrder')).toBe('[1]');
		expect(screen.getByText('No clips here yet')).toBeTruthy();
		expect((screen.getByRole('button', { name: 'Clear clipboard history' }) as HTMLButtonElement).disabled).toBe(true);
	});
});

describe('the card menu from the keyboard', () => {
	const focused = () => document.activeElement?.textContent?.replace(/\s+/g, ' ').trim() ?? '';
	const menu = () => screen.queryByRole('menu', { name: 'Clip actions' });

	async function open_by_keys(key = 'Enter') {
		await show([row(1, 'keys')]);
		const more = screen.getByRole('button', { name: 'More actions' });
		more.focus();
		await fireEvent.keyDown(more, { key });
		await settle();
		return more;
	}

	it.each([
		['nothing', [], 'Auto-disappear'],
		['ArrowDown', ['ArrowDown'], 'Move to space'],
		['ArrowDown twice', ['ArrowDown', 'ArrowDown'], 'Sticker & style'],
		['ArrowUp, wrapping', ['ArrowUp'], 'Delete clip'],
		['ArrowDown past the end, wrapping', ['End', 'ArrowDown'], 'Auto-disappear'],
		['End then Home', ['End', 'Home'], 'Auto-disappear']
	])('opens on its first row and %s moves the focus', async (_name, keys, row_text) => {
		await open_by_keys();
		expect(screen.getByRole('menu', { name: 'Clip actions' }).contains(document.activeElement)).toBe(true);
		for (const key of keys) await fireEvent.keyDown(document.activeElement!, { key });
		expect(focused().startsWith(row_text)).toBe(true);
		expect(menu()).not.toBeNull();
	});

	it.each([' ', 'ArrowUp'])('%j on More opens it on its first row too', async (key) => {
		await open_by_keys(key);
		expect(focused().startsWith('Auto-disappear')).toBe(true);
	});

	it('a click without a pointer press (as some engines make for Enter) opens it on its first row', async () => {
		await show([row(1, 'keys')]);
		await fireEvent.click(screen.getByRole('button', { name: 'More actions' }), { detail: 0 });
		await settle();
		expect(focused().startsWith('Auto-disappear')).toBe(true);
	});

	it('Escape closes a menu opened by the pointer, wherever the focus is', async () => {
		await show([row(1, 'keys')]);
		await fireEvent.click(screen.getByRole('button', { name: 'More actions' }), { detail: 1 });
		await settle();
		expect(menu()).not.toBeNull();
		await fireEvent.keyDown(window, { key: 'Escape' });
		await settle();
		expect(menu()).toBeNull();
	});

	it.each(['Escape', 'Tab'])('%s closes it and gives the focus back to More', async (key) => {
		const more = await open_by_keys();
		await fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
		await fireEvent.keyDown(document.activeElement!, { key });
		await settle();
		expect(menu()).toBeNull();
		expect(document.activeElement).toBe(more);
		expect(bridge.callsOf('copy_clip')).toEqual([]);
	});

	it('runs the focused row as its click', async () => {
		await open_by_keys();
		await fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
		await fireEvent.click(document.activeElement!, { detail: 0 });
		await settle();
		expect(screen.getByRole('dialog', { name: 'Move space' })).toBeTruthy();
		expect(menu()).toBeNull();
	});

	it('a pointer click leaves the focus on More', async () => {
		await show([row(1, 'keys')]);
		const more = screen.getByRole('button', { name: 'More actions' });
		more.focus();
		await fireEvent.click(more, { detail: 1 });
		await settle();
		expect(menu()).not.toBeNull();
		expect(document.activeElement).toBe(more);
	});
});

describe('the update dialog', () => {
	const manifest = (body: unknown) => () => Promise.resolve(new Response(JSON.stringify(body), { status: 200 }));

	it('shows nothing when offline', async () => {
		const error = vi.spyOn(console, 'error').mockImplementation(() => {});
		await show([]);
		await settle();
		expect(screen.queryByRole('dialog')).toBeNull();
		expect(error).toHaveBeenCalledWith('Failed to check for updates:', expect.anything());
	});

	it('offers a beta against 2.2.1 and cannot be dismissed while starting', async () => {
		fetch_answer = manifest({ version: '2.3.0-beta', notes: 'Faster board' });
		let finish!: (v: unknown) => void;
		bridge.answer('install_app_update', () => new Promise((resolve) => (finish = resolve)));
		await show([]);
		await vi.waitFor(() => expect(screen.getByRole('heading', { name: 'Corvane 2.3.0-beta is ready' })).toBeTruthy());
		expect(screen.getByText('Faster board')).toBeTruthy();
		await fireEvent.click(screen.getByRole('button', { name: 'Update now' }));
		expect(screen.getByRole('button', { name: 'Starting download…' })).toBeTruthy();
		await fireEvent.click(screen.getByRole('button', { name: 'Later' }));
		await fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
		expect(screen.getByRole('dialog')).toBeTruthy();
		finish(null);
		await settle();
		await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
	});

	it("says which version runs, then the reassurance, and keeps the notes' line breaks", async () => {
		fetch_answer = manifest({ version: '2.3.0', notes: 'Faster board\nFewer crashes' });
		await show([]);
		const dialog = await vi.waitFor(() => screen.getByRole('dialog', { name: 'Corvane 2.3.0 is ready' }));
		await vi.waitFor(() =>
			expect(dialog.querySelector('.upd-sub')!.textContent).toMatch(/^You have 2\.2\.1\. Your clips/)
		);
		const lead = dialog.querySelector('.upd-list .lead')!;
		expect(lead.textContent).toBe('Faster boardFewer crashes');
		expect(lead.querySelectorAll('br')).toHaveLength(1);
	});

	it('shows "already being installed" and opens nothing', async () => {
		fetch_answer = manifest({ version: '9.0.0' });
		bridge.reject('install_app_update', 'An update is already being installed.');
		vi.spyOn(console, 'error').mockImplementation(() => {});
		vi.spyOn(console, 'log').mockImplementation(() => {});
		await show([]);
		await vi.waitFor(() => screen.getByRole('button', { name: 'Update now' }));
		await fireEvent.click(screen.getByRole('button', { name: 'Update now' }));
		await vi.waitFor(() => expect(screen.getByRole('alert').textContent).toBe('An update is already being installed.'));
		expect(bridge.callsOf('plugin:opener|open_url')).toEqual([]);
	});

	it('opens the site fallback instead of a foreign download address', async () => {
		fetch_answer = manifest({ version: '9.0.0', downloads: { 'linux-x86_64': 'https://evil.example/x.AppImage' } });
		bridge.reject('install_app_update', 'no update found');
		vi.spyOn(console, 'error').mockImplementation(() => {});
		vi.spyOn(console, 'log').mockImplementation(() => {});
		await show([]);
		await vi.waitFor(() => screen.getByRole('button', { name: 'Update now' }));
		await fireEvent.click(screen.getByRole('button', { name: 'Update now' }));
		await vi.waitFor(() => expect(bridge.callsOf('plugin:opener|open_url')).toHaveLength(1));
		const url = String(bridge.callsOf('plugin:opener|open_url')[0].url);
		expect(url).not.toContain('evil.example');
		expect(url).toMatch(/^https:\/\/.*\/downloads\/corvane-linux\.AppImage$/);
		await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
	});
});

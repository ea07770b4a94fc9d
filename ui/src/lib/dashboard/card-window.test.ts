import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, within } from '@testing-library/svelte';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import { create_theme } from '$lib/state';
import type { ClipRow } from './board-clip';
import { slot_spans, slots_near } from './card-window.svelte';
import type { CardSize } from './card-look';
import Dashboard from './Dashboard.svelte';

// Two slots a row, rows 100 px high.
const span_of = (i: number) => ({ top: Math.floor(i / 2) * 100, bottom: Math.floor(i / 2) * 100 + 100 });

describe('the near band', () => {
	it.each([
		[10, { top: 200, bottom: 300 }, 0, { first: 4, last: 5 }],
		[10, { top: 200, bottom: 300 }, 100, { first: 2, last: 7 }],
		[10, { top: 250, bottom: 260 }, 0, { first: 4, last: 5 }],
		[10, { top: -500, bottom: 100 }, 0, { first: 0, last: 1 }],
		[10, { top: 1000, bottom: 1100 }, 0, { first: 10, last: 9 }],
		[0, { top: 0, bottom: 600 }, 600, { first: 0, last: -1 }]
	])('%i slots seen through %j, margin %i: %j', (count, view, margin, band) => {
		expect(slots_near(count, span_of, view, margin)).toEqual(band);
	});
});

// Slot sizes with their margins: mini 190 x 160, small 226 x 204, medium 260 x 254, tall 298 x 324.
describe('where the slots stand', () => {
	const M: CardSize = 'card-mini';
	const S: CardSize = 'card-small';
	const T: CardSize = 'card-tall';
	it.each<[string, CardSize[], number, [number, number][]]>([
		[
			'one row while the slots fit',
			[M, M, M],
			578,
			[
				[16, 176],
				[16, 176],
				[16, 176]
			]
		],
		[
			'the next row when one more would not fit',
			[M, M, M],
			577,
			[
				[16, 176],
				[16, 176],
				[192, 352]
			]
		],
		[
			'rows as tall as their tallest slot',
			[M, T, S, M],
			492,
			[
				[16, 340],
				[16, 340],
				[356, 560],
				[356, 560]
			]
		],
		[
			'a slot wider than the board on a row of its own',
			[T, M],
			100,
			[
				[16, 340],
				[356, 516]
			]
		],
		['nothing', [], 800, []]
	])('%s', (_, sizes, width, tops) => {
		expect(slot_spans(sizes, width).map((span) => [span.top, span.bottom])).toEqual(tops);
	});
});

describe('the board', () => {
	let bridge: FakeBridge;
	let rows: ClipRow[];
	// Mini cards two to a row (190 + 4 + 190 px inside 14 px margins), rows
	// 176 px apart from 16 px down, seen through a 600 px board.
	let scroll = 0;

	beforeEach(() => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		localStorage.setItem('corvane.migrated_defaults_v2', 'true');
		localStorage.setItem('corvane.v2_dashboard_tour_completed', 'true');
		vi.stubGlobal(
			'fetch',
			vi.fn(() => Promise.reject(new TypeError('Load failed')))
		);
		rows = Array.from({ length: 100 }, (_, i) => [
			`clip ${100 - i}`,
			'text',
			'2026-01-01 00:00:00',
			100 - i,
			0,
			0,
			null
		]);
		bridge = installFakeBridge({
			answers: { get_clips: () => rows, get_clip_stats: () => [rows.length, 0], 'plugin:window|is_maximized': false }
		});
		scroll = 0;
		const board_value = (value: number) =>
			function (this: HTMLElement) {
				return this.matches('.card-board') ? value : 0;
			};
		vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(board_value(412));
		vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(board_value(600));
		vi.spyOn(Element.prototype, 'scrollTop', 'get').mockImplementation(function (this: Element) {
			return this.matches('.card-board') ? scroll : 0;
		});
		// Nothing may read where the slots are.
		vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
			if (this.matches('.card-wrapper, .card-board')) throw new Error('the board read its layout');
			return { top: 0, bottom: 0, left: 0, right: 0, width: 0, height: 0, x: 0, y: 0, toJSON: () => ({}) };
		});
	});

	afterEach(() => {
		cleanup();
		bridge.uninstall();
		vi.restoreAllMocks();
		vi.unstubAllGlobals();
	});

	const built = () =>
		screen
			.queryAllByRole('button')
			.filter((el) => el.classList.contains('clip-card'))
			.map((el) => Number(el.dataset.id));
	const range = (from: number, to: number) => Array.from({ length: from - to + 1 }, (_, i) => from - i);

	async function scroll_to(y: number) {
		scroll = y;
		await fireEvent.scroll(document.querySelector('.card-board')!);
		await settle();
	}

	async function show() {
		render(Dashboard, { theme: create_theme('dashboard') });
		await settle();
		await vi.waitFor(() => expect(document.querySelectorAll('.card-board > .card-wrapper')).toHaveLength(48));
		// the first rows show first; the whole list brings the next pages
		await screen.findByRole('button', { name: /^Show more/ }, { timeout: 15_000 });
		await settle();
	}

	it('keeps a built card when a new clip pushes it on', async () => {
		await show();
		const card = screen.getByRole('button', { name: /clip 87$/ });
		rows = [['clip 101', 'text', '2026-01-01 00:00:00', 101, 0, 0, null], ...rows];
		bridge.dispatch('clips-changed');
		await vi.waitFor(() => expect(built()[0]).toBe(101));
		// now in the eighth row, beyond the build band but within the release band
		expect(built()).toEqual(range(101, 87));
		expect(screen.getByRole('button', { name: /clip 87$/ })).toBe(card);
	});

	it('builds only the cards near the visible board, keeps the one in use and lets the others go', async () => {
		await show();
		// rows 0 to 6 (600 px above and below the visible 600 px), ids 100 to 87
		expect(built()).toEqual(range(100, 87));
		expect(document.querySelectorAll('.card-slot')).toHaveLength(34);

		// a pointer's click (a click from the keyboard would put the focus in the menu)
		const more = within(screen.getByRole('button', { name: /clip 100$/ })).getByRole('button', {
			name: 'More actions'
		});
		await fireEvent.click(more, { detail: 1 });
		await scroll_to(3000);
		// rows 13 to 23, and the card whose menu is open
		expect(built()).toEqual([100, ...range(74, 53)]);

		// back up: rows 3 to 13 come in; rows 14 to 18 stay, being within 1,500 px
		await scroll_to(1200);
		expect(built()).toEqual([100, ...range(94, 63)]);

		await fireEvent.click(screen.getByRole('button', { name: 'Show more (52 left)' }));
		await settle();
		expect(document.querySelectorAll('.card-board > .card-wrapper')).toHaveLength(96);
		// the click outside every card closed the menu: its card goes too
		expect(built()).toEqual(range(94, 63));
	});
});

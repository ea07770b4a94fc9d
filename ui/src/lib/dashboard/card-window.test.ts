import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, within } from '@testing-library/svelte';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import { create_theme } from '$lib/state';
import type { ClipRow } from './board-clip';
import { slots_near } from './card-window.svelte';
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

describe('the board', () => {
	let bridge: FakeBridge;
	let rows: ClipRow[];
	// Four slots a row, rows 300 px high, seen through a 600 px board.
	let scroll = 0;

	beforeEach(() => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		localStorage.setItem('corvane.migrated_defaults_v2', 'true');
		localStorage.setItem('corvane.v2_dashboard_tour_completed', 'true');
		vi.stubGlobal('fetch', vi.fn(() => Promise.reject(new TypeError('Load failed'))));
		rows = Array.from({ length: 100 }, (_, i) => [`clip ${100 - i}`, 'text', '2026-01-01 00:00:00', 100 - i, 0, 0, null]);
		bridge = installFakeBridge({
			answers: { get_clips: () => rows, get_clip_stats: () => [rows.length, 0], 'plugin:window|is_maximized': false }
		});
		scroll = 0;
		vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
			let top = 0;
			let height = 0;
			if (this.matches('.card-board')) height = 600;
			else if (this.matches('.card-wrapper')) {
				top = Math.floor([...this.parentElement!.children].indexOf(this) / 4) * 300 - scroll;
				height = 300;
			}
			return { top, bottom: top + height, left: 0, right: 100, width: 100, height, x: 0, y: top, toJSON: () => ({}) };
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
		const card = screen.getByRole('button', { name: /clip 85$/ });
		rows = [['clip 101', 'text', '2026-01-01 00:00:00', 101, 0, 0, null], ...rows];
		bridge.dispatch('clips-changed');
		await vi.waitFor(() => expect(built()[0]).toBe(101));
		// now in the fifth row, beyond the build band but within the release band
		expect(built()).toEqual(range(101, 85));
		expect(screen.getByRole('button', { name: /clip 85$/ })).toBe(card);
	});

	it('builds only the cards near the visible board, keeps the one in use and lets the others go', async () => {
		await show();
		// rows 0 to 3 (600 px above and below the visible 600 px), ids 100 to 85
		expect(built()).toEqual(range(100, 85));
		expect(document.querySelectorAll('.card-slot')).toHaveLength(32);

		await fireEvent.click(within(screen.getByRole('button', { name: /clip 100$/ })).getByRole('button', { name: 'More actions' }));
		await scroll_to(3000);
		// rows 8 to 11, and the card whose menu is open
		expect(built()).toEqual([100, ...range(68, 53)]);

		// back up: rows 2 to 7 come in; rows 8 to 10 stay, being within 1,500 px
		await scroll_to(1200);
		expect(built()).toEqual([100, ...range(92, 57)]);

		await fireEvent.click(screen.getByRole('button', { name: 'Show more (52 left)' }));
		await settle();
		expect(document.querySelectorAll('.card-board > .card-wrapper')).toHaveLength(96);
		// the click outside every card closed the menu: its card goes too
		expect(built()).toEqual(range(92, 57));
	});
});

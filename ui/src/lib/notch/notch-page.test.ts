import { render } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ThemeState } from '$lib/state';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import NotchPage from './NotchPage.svelte';
import { NotchPage as Page } from './notch-page.svelte';
import { next_cars } from './queue-cars';
import { panel_cards } from './panel-cards';
import { classify_queued_text, clock_text } from './notch-format';

const METRICS = { notchW: 200, notchH: 32, winW: 800, winH: 400, panelW: 640, panelH: 300 };
const theme = { theme: 'light' } as ThemeState;
const PNG = 'data:image/png;base64,iVBORw0KGgo=';

let bridge: FakeBridge;
let page: Page;
let stop: (() => void) | undefined;

function start(answers: Record<string, unknown> = {}): void {
	bridge = installFakeBridge({
		label: 'notch',
		answers: {
			get_notch_metrics: METRICS,
			get_notch_queue: { items: [], len: 0 },
			get_notch_timers: [],
			get_universal_paste: false,
			...answers
		}
	});
	page = new Page(theme);
	stop = page.mount();
}

const copy = (id: number, category = 'text') =>
	bridge.dispatch('notch-copy', { id, category, preview: `clip ${id}`, thumb: '' });
const queue = (items: string[]) => ({ items: items.slice(0, 8), len: items.length });
const now_s = () => Date.now() / 1000;

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
	stop?.();
	stop = undefined;
	bridge?.uninstall();
	vi.useRealTimers();
	document.body.replaceChildren();
});

describe('dormant', () => {
	it('renders nothing without metrics but still fetches and listens, and comes up on metrics', async () => {
		bridge = installFakeBridge({ label: 'notch', answers: { get_notch_metrics: null } });
		const view = render(NotchPage, { theme });
		await settle(50);
		expect(view.container.innerHTML.replace(/<!---->/g, '')).toBe('');
		for (const cmd of ['get_notch_queue', 'get_notch_timers', 'get_universal_paste', 'get_paste_queue_shortcut'])
			expect(bridge.callsOf(cmd)).toHaveLength(1);
		for (const event of ['notch-metrics', 'notch-copy', 'notch-hover', 'notch-pointer'])
			expect(bridge.listening(event)).toBe(true);
		bridge.dispatch('notch-metrics', METRICS);
		await settle();
		expect(view.container.querySelector('.island.mode-idle')).not.toBeNull();
		view.unmount();
	});
});

describe('phases', () => {
	it('runs copy, dot, tuck and idle on their timers', async () => {
		start();
		await settle(50);
		copy(1);
		const seen: [number, string][] = [];
		for (const ms of [0, 2099, 1, 699, 1, 299, 1]) {
			vi.advanceTimersByTime(ms);
			seen.push([ms, page.mode]);
		}
		expect(seen.map(([, m]) => m)).toEqual(['copy', 'copy', 'dot', 'dot', 'tuck', 'tuck', 'idle']);
	});

	it('waits 280 ms with the queue on and shows only the second of two quick copies', async () => {
		start({ get_universal_paste: true });
		await settle(50);
		copy(1);
		vi.advanceTimersByTime(100);
		copy(2);
		vi.advanceTimersByTime(279);
		expect(page.mode).toBe('idle');
		vi.advanceTimersByTime(1);
		expect(page.mode).toBe('copy');
		expect(page.lastCopy?.id).toBe(2);
	});

	it('shows the train, not the copy card, for a copy that grew the queue', async () => {
		start({ get_universal_paste: true });
		await settle(50);
		copy(1);
		bridge.answer('get_notch_queue', queue(['clip 1']));
		bridge.dispatch('queue-updated');
		await settle(50);
		vi.advanceTimersByTime(300);
		expect(page.mode).toBe('train');
		expect(page.lastCopy).toBeNull();
		expect(page.cars.map((c) => c.text)).toEqual(['clip 1']);
	});

	it('shows an image copy at once even with the queue on', async () => {
		start({ get_universal_paste: true });
		await settle(50);
		copy(3, 'image');
		expect(page.mode).toBe('copy');
	});

	it('retracts instead of an empty train when an announced clear empties a queue of 3', async () => {
		start({ get_notch_queue: queue(['a', 'b', 'c']) });
		await settle(50);
		bridge.answer('get_notch_queue', queue(['a', 'b', 'c', 'd']));
		bridge.dispatch('queue-updated');
		await settle(50);
		expect(page.mode).toBe('train');
		bridge.answer('get_notch_queue', queue([]));
		bridge.dispatch('queue-updated');
		await settle(50);
		expect(page.mode).toBe('retract');
		vi.advanceTimersByTime(460);
		expect(page.mode).toBe('idle');
	});

	it('peeks at a new timer and at one that expires, unless the pointer hovers', async () => {
		start();
		await settle(50);
		const expires = Math.floor(now_s()) + 5;
		bridge.answer('get_notch_timers', [{ id: 9, category: 'text', preview: 'soon', expiresAt: expires, position: 2 }]);
		bridge.dispatch('clips-changed');
		await settle(50);
		expect([page.mode, page.peek?.expired]).toEqual(['peek', false]);
		vi.advanceTimersByTime(2800);
		expect(page.mode).toBe('live');

		bridge.dispatch('notch-hover', true);
		await settle(50);
		bridge.answer('get_notch_timers', []);
		bridge.clearCalls();
		await vi.advanceTimersByTimeAsync(2500);
		expect(page.timers).toEqual([]);
		expect(page.peek?.expired).toBe(false); // no expired peek while hovering
		expect(page.mode).toBe('panel');
		await vi.advanceTimersByTimeAsync(400);
		expect(bridge.callsOf('get_notch_timers').length).toBeGreaterThanOrEqual(1);
	});
});

describe('queue', () => {
	it('serialises fetches: requests during a fetch make one more', async () => {
		start();
		await settle(50);
		const releases: (() => void)[] = [];
		bridge.answer('get_notch_queue', () => new Promise((resolve) => releases.push(() => resolve(queue(['x'])))));
		bridge.clearCalls();
		for (let i = 0; i < 4; i++) bridge.dispatch('queue-updated');
		await settle();
		expect(bridge.callsOf('get_notch_queue')).toHaveLength(1);
		releases[0]();
		await settle(50);
		expect(bridge.callsOf('get_notch_queue')).toHaveLength(2);
		releases[1]();
		await settle(50);
		expect(bridge.callsOf('get_notch_queue')).toHaveLength(2);
	});

	it('keeps the remaining cars and their keys when the front leaves', () => {
		let key = 0;
		const cars = next_cars([], ['a', 'b', 'c', 'd', 'e'], () => ++key);
		const after = next_cars(cars, ['b', 'c', 'd', 'e'], () => ++key);
		expect(after.map((c) => c.key)).toEqual([2, 3, 4, 5]);
		const grown = next_cars(after, ['b', 'c', 'd', 'e', 'f'], () => ++key);
		expect(grown.map((c) => c.key)).toEqual([2, 3, 4, 5, 6]);
		expect(next_cars(grown, ['z'], () => ++key).map((c) => c.key)).toEqual([7]);
	});

	it.each([
		['#ff0000', 'color'],
		['rgb(1, 2, 3)', 'color'],
		['HTTPS://example.com', 'link'],
		['me@example.com', 'email'],
		['me@@example.com', 'text'],
		['me@localhost', 'text'],
		['const x = 1', 'code'],
		['a => b', 'code'],
		['constant ', 'text'],
		['12.5-3', 'number'],
		['hello world', 'text']
	])('classifies %j as %s', (text, category) => {
		expect(classify_queued_text(text)).toBe(category);
	});
});

describe('drawing the train and the clocks', () => {
	// The page as drawn, with the queue at `items` from the start.
	async function draw(items: string[], answers: Record<string, unknown> = {}) {
		bridge = installFakeBridge({
			label: 'notch',
			answers: {
				get_notch_metrics: METRICS,
				get_notch_queue: queue(items),
				get_notch_timers: [],
				get_universal_paste: true,
				...answers
			}
		});
		const view = render(NotchPage, { theme });
		await settle(50);
		return view;
	}
	const shrink_to = async (items: string[]) => {
		bridge.answer('get_notch_queue', queue(items));
		bridge.dispatch('queue-updated');
		await settle(50);
	};
	/** The digits a rolling text shows: each column's offset, in em. */
	const rolled = (el: Element) =>
		[...el.querySelectorAll<HTMLElement>('.strip')].map((s) =>
			Math.abs(parseFloat(s.style.transform.replace('translateY(', '')))
		);

	it('draws the queue ears beside the notch while the train shows', async () => {
		const view = await draw(['a', 'b', 'c', 'd']);
		await shrink_to(['b', 'c', 'd']);
		await vi.advanceTimersByTimeAsync(300); // the train was not shown: the move waits 300 ms
		expect(view.container.querySelector('.island.mode-train')).not.toBeNull();
		const ears = view.container.querySelector<HTMLElement>('.train-ears')!;
		expect([ears.style.width, ears.style.height]).toEqual([`${200 + 2 * 40}px`, '32px']);
		expect(ears.querySelector('svg')).not.toBeNull(); // the queue icon
		expect(ears.textContent?.trim()).toBe('3');
		view.unmount();
	});

	it('slides the car that left out over 480 ms and puffs four times for 1100 ms', async () => {
		const view = await draw(['a', 'b', 'c', 'd']);
		await shrink_to(['b', 'c', 'd']);
		await vi.advanceTimersByTimeAsync(300); // the train was not shown: the move waits 300 ms
		const cars = () => [...view.container.querySelectorAll('.car')].map((c) => c.textContent?.trim());
		const puffs = () => view.container.querySelectorAll('.puffs .puff').length;
		expect(cars()).toEqual(['a', 'b', 'c', 'd']); // "a" on its way out
		expect(puffs()).toBe(4);
		await vi.advanceTimersByTimeAsync(479);
		expect(cars()).toEqual(['a', 'b', 'c', 'd']);
		await vi.advanceTimersByTimeAsync(2);
		expect(cars()).toEqual(['b', 'c', 'd']);
		await vi.advanceTimersByTimeAsync(1100 - 481);
		expect(puffs()).toBe(0);
		view.unmount();
	});

	it('rolls the digits of clock texts, keeping the text itself', async () => {
		const expiresAt = Math.floor(now_s()) + 247;
		const view = await draw([], {
			get_notch_timers: [{ id: 9, category: 'text', preview: 'soon', expiresAt, position: 2 }]
		});
		await vi.advanceTimersByTimeAsync(2800 + 460);
		expect(view.container.querySelector('.island.mode-live')).not.toBeNull();
		const clock = [...view.container.querySelectorAll('.rolling')].at(-1)!;
		expect(clock.textContent).toBe(clock_text(247 - 3, true));
		expect(rolled(clock)).toEqual([4, 0, 4]); // 4:04
		await vi.advanceTimersByTimeAsync(1000);
		expect(rolled(clock)).toEqual([4, 0, 3]);
		view.unmount();
	});
});

describe('panel', () => {
	it('lets two timed clips outside the recents take the third and fourth places', () => {
		const recent = (id: number) => ({ id, category: 'text', preview: `r${id}`, pinned: true, position: id });
		const timer = (id: number) => ({ id, category: 'code', preview: `t${id}`, expiresAt: 10, position: id });
		const cards = panel_cards([1, 2, 3, 4].map(recent), [timer(2), timer(7), timer(8), timer(9)]);
		expect(cards.map((c) => c.id)).toEqual([1, 2, 7, 8]);
		expect(cards[2].pinned).toBe(false);
		// with one recent, the first timed clip would go to place -1 and is left out
		expect(panel_cards([recent(1)], [timer(7), timer(8)]).map((c) => c.id)).toEqual([8]);
	});

	it('refuses a thumbnail that is not an image and renders an HTML preview as text', async () => {
		bridge = installFakeBridge({
			label: 'notch',
			answers: {
				get_notch_metrics: METRICS,
				get_notch_queue: queue([]),
				get_notch_timers: [],
				get_notch_snapshot: {
					recents: [
						{ id: 1, category: 'image', preview: '', pinned: false, position: 1 },
						{ id: 2, category: 'image', preview: '', pinned: false, position: 2 },
						{ id: 3, category: 'text', preview: '<img src=x onerror=alert(1)>', pinned: false, position: 3 }
					],
					total: 3,
					today: 1,
					universalPaste: false,
					paused: false
				},
				get_notch_thumb: ({ id }: Record<string, unknown>) => (id === 1 ? 'data:text/html;base64,PHNjcmlwdD4=' : PNG)
			}
		});
		const view = render(NotchPage, { theme });
		await settle(50);
		bridge.dispatch('notch-hover', true);
		await settle(80);
		const imgs = [...view.container.querySelectorAll('img')].map((i) => i.getAttribute('src'));
		expect(imgs).toEqual([PNG]);
		expect(view.container.querySelector('img[src="x"]')).toBeNull();
		expect(view.getByText('<img src=x onerror=alert(1)>')).toBeTruthy();
		expect(view.getByRole('button', { name: 'Open Corvane settings' })).toBeTruthy();
		view.unmount();
	});

	it('keeps at most 64 thumbnails', async () => {
		start();
		await settle(50);
		for (let id = 1; id <= 70; id++) bridge.dispatch('notch-copy', { id, category: 'image', preview: '', thumb: PNG });
		expect(Object.keys(page.thumbs)).toHaveLength(64);
		expect(page.thumbs[1]).toBeUndefined();
		expect(page.thumbs[70]).toBe(PNG);
	});
});

describe('formats', () => {
	it.each([
		[247, true, '4:07'],
		[247, false, '4:07'],
		[3909, true, '1h05'],
		[3909, false, '1:05:09'],
		[0, false, '0:00']
	])('%d s (compact %s) reads %s', (s, compact, text) => {
		expect(clock_text(s, compact)).toBe(text);
	});
});

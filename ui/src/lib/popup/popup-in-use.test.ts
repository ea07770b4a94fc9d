// The popup as people use it: which row an open, a search, a filter, a reload
// and the pointer leave selected (the one Enter picks), timers the dashboard
// paused, and a close with the clear-history dialog up.

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import PopupPage from './PopupPage.svelte';
import { clip, popup_answers, type Tuple } from '$lib/testing/popup-fixture';

const NOW_S = Date.parse('2026-12-16T10:00:00Z') / 1000;
let bridge: FakeBridge;
let unmount: (() => void) | undefined;
let seq = 0;

beforeEach(() => {
	vi.useFakeTimers({ now: NOW_S * 1000 });
});
afterEach(() => {
	unmount?.();
	bridge?.uninstall();
	delete window.__corvaneOpen;
	vi.useRealTimers();
});

async function wait(ms = 0) {
	await vi.advanceTimersByTimeAsync(ms);
	await settle();
}
async function mount(clips: Tuple[]) {
	bridge = installFakeBridge({ label: 'popup', answers: popup_answers(clips) });
	unmount = render(PopupPage).unmount;
	await settle();
}
async function open() {
	window.__corvaneOpen!(++seq);
	await wait(400);
}
async function close() {
	bridge.dispatch('popup-close');
	await wait(300);
}
/** New clips in the store, announced as the native side does. */
async function arrive(clips: Tuple[]) {
	bridge.answer('get_clips', clips);
	bridge.dispatch('clips-changed');
	await wait(200);
}
const key = async (k: string) => {
	await fireEvent.keyDown(window, { key: k });
	await settle();
};
async function search(text: string) {
	await fireEvent.input(screen.getByRole('textbox', { name: 'Search Clipboard' }), { target: { value: text } });
	await settle();
}
const list = () => screen.getByRole('region', { name: 'Clips' });
const row = (id: number) => list().querySelector<HTMLElement>(`[role="button"][data-id="${id}"]`)!;
const rowIds = () =>
	[...list().querySelectorAll<HTMLElement>('[role="button"][data-id]')].map((r) => Number(r.dataset.id));
const selected = () => Number(list().querySelector<HTMLElement>('[role="button"][aria-current="true"]')?.dataset.id);
/** A pointer move over `el` at this screen position, as the engine reports one. */
async function pointer(el: HTMLElement, screenX: number, screenY: number) {
	await fireEvent(el, new MouseEvent('pointermove', { bubbles: true, screenX, screenY }));
}

const fruit = (id: number, text: string) => clip(id, text);

interface Case {
	clips: Tuple[];
	stored?: Record<string, string>;
	/** What the user and the native side do once the page is mounted. */
	act(): Promise<void>;
	/** The selected clip afterwards, which Enter would pick. */
	selects?: number;
	then?(): void;
}

const cases: [string, Case][] = [
	[
		'an open after clips arrived while hidden selects the newest, at the top',
		{
			clips: [clip(1)],
			async act() {
				await arrive([clip(3), clip(2), clip(1)]);
				await open();
			},
			selects: 3,
			then: () => expect(list().scrollTop).toBe(0)
		}
	],
	[
		'a reopen after the user went down the list starts on the first row again, at the top',
		{
			clips: [clip(3), clip(2), clip(1)],
			async act() {
				await open();
				await key('ArrowDown');
				await key('ArrowDown');
				Object.defineProperty(list(), 'scrollTop', { value: 90, configurable: true });
				await fireEvent.scroll(list());
				list().scrollTo = vi.fn();
				await close();
				await open();
			},
			selects: 3,
			then: () => expect(list().scrollTo).toHaveBeenCalledWith({ top: 0, behavior: 'instant' })
		}
	],
	[
		'a search change selects its first match',
		{
			clips: [5, 4, 3, 2, 1].map((id) => fruit(id, id % 2 ? `apple ${id}` : `pear ${id}`)),
			async act() {
				await open();
				for (let i = 0; i < 3; i++) await key('ArrowDown');
				await search('apple');
			},
			selects: 5
		}
	],
	[
		'a filter change selects its first row',
		{
			clips: [clip(3), clip(2, 'kept', { saved: true }), clip(1, 'kept too', { saved: true })],
			async act() {
				await open();
				await key('ArrowDown');
				await key('ArrowDown');
				await fireEvent.click(screen.getByRole('button', { name: 'Saved' }));
				await settle();
			},
			selects: 2
		}
	],
	[
		'a reload while shown keeps the selected clip',
		{
			clips: [clip(2), clip(1)],
			async act() {
				await open();
				await arrive([clip(3), clip(2), clip(1)]);
			},
			selects: 2,
			then: () => expect(rowIds()).toEqual([3, 2, 1])
		}
	],
	[
		'a pointer that does not move selects nothing; one that moves does',
		{
			clips: [clip(3), clip(2), clip(1)],
			async act() {
				await open();
				await pointer(row(2), 40, 120);
				// The rows moved under the resting pointer: the engine reports
				// a move at the same place, over another row.
				await pointer(row(1), 40, 120);
				expect(selected()).toBe(2);
				await pointer(row(1), 41, 121);
			},
			selects: 1
		}
	],
	[
		'a paused clip survives the sweep and shows its frozen countdown',
		{
			clips: [clip(3, 'ran out', { expiresAt: NOW_S - 5 }), clip(2, 'paused', { expiresAt: NOW_S - 5 }), clip(1)],
			stored: { 'corvane-paused-timers': JSON.stringify({ '2': 90 }) },
			async act() {
				await open();
				await wait(2000);
			},
			then() {
				expect(rowIds()).toEqual([2, 1]);
				expect(within(row(2)).getByRole('timer', { name: 'Auto-disappear paused' }).textContent).toContain('1:30');
				// The fake store keeps answering the clip that ran out; each sweep deletes it again.
				expect(new Set(bridge.callsOf('delete_clip').map((a) => a.id))).toEqual(new Set([3]));
			}
		}
	],
	[
		'a close answers the clear-history dialog as Cancel',
		{
			clips: [clip(1)],
			async act() {
				await open();
				await fireEvent.click(screen.getByRole('button', { name: 'Clear history' }));
				expect(screen.getByRole('alertdialog')).toBeTruthy();
				await close();
				await open();
			},
			then() {
				expect(screen.queryByRole('alertdialog')).toBeNull();
				expect(bridge.callsOf('clear_all_clips')).toEqual([]);
			}
		}
	]
];

describe('the popup in use', () => {
	it.each(cases)('%s', async (_, c) => {
		for (const [k, v] of Object.entries(c.stored ?? {})) localStorage.setItem(k, v);
		await mount(c.clips);
		await c.act();
		if (c.selects !== undefined) expect(selected()).toBe(c.selects);
		c.then?.();
	});
});

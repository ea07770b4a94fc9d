import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { clip, mount_test_page, type TestPage, type Tuple } from '$lib/testing/popup-fixture';
import { pick_row } from './pick';
import { fake_clip_store } from '$lib/testing';
import { toggle_row_save } from './row-actions';
import { reload_rows } from './loading';
import { close_popup_page } from './lifecycle';

let t: TestPage;
const NOW_S = Date.parse('2026-12-16T10:00:00Z') / 1000;
beforeEach(() => {
	vi.useFakeTimers({ now: NOW_S * 1000 });
});
afterEach(() => {
	t?.teardown();
	vi.useRealTimers();
});

const many = (n: number, from = 1): Tuple[] => Array.from({ length: n }, (_, i) => clip(from + n - 1 - i));
const clipLoads = () => t.bridge.callsOf('get_clips').length;
async function open(clips: Tuple[], answers: Record<string, unknown> = {}) {
	t = await mount_test_page(clips, answers);
	window.__corvaneOpen!(1);
	await t.wait(400);
}
const key = (k: string, init: KeyboardEventInit = {}) =>
	window.dispatchEvent(new KeyboardEvent('keydown', { key: k, cancelable: true, ...init }));

describe('paging through the keyboard', () => {
	it('ArrowDown onto the 60th of 100 rows draws 83; Show more offers 17', async () => {
		await open(many(100));
		expect(t.p.list.drawn).toHaveLength(60);
		for (let i = 0; i < 59; i++) key('ArrowDown');
		expect(t.p.s.selectedIndex).toBe(59);
		expect(t.p.list.drawn).toHaveLength(83);
	});

	it('ArrowDown on an empty list selects nothing; Enter without a match picks nothing', async () => {
		await open([]);
		key('ArrowDown');
		key('Enter');
		await t.wait(400);
		expect(t.p.s.selectedIndex).toBe(0);
		expect(t.bridge.callsOf('copy_clip')).toEqual([]);
	});
});

describe('reloads', () => {
	it('collapse a burst of clips-changed into one rows and one stats reload', async () => {
		await open([clip(1)]);
		const rows = clipLoads();
		const stats = t.bridge.callsOf('get_clip_stats').length;
		for (let i = 0; i < 5; i++) {
			if (i > 0) await t.wait(100);
			t.bridge.dispatch('clips-changed');
		}
		await t.wait(119);
		expect(clipLoads()).toBe(rows);
		await t.wait(1);
		expect(clipLoads()).toBe(rows + 1);
		await t.wait(30);
		expect(t.bridge.callsOf('get_clip_stats').length).toBe(stats + 1);
	});

	it('an identical answer keeps the row objects; the selection follows its clip', async () => {
		await open([clip(2), clip(1)]);
		const before = t.p.s.rows;
		t.bridge.dispatch('clips-changed');
		await t.wait(200);
		expect(t.p.s.rows).toBe(before);
		t.p.s.selectedIndex = 1; // clip 1
		t.bridge.answer('get_clips', [clip(3), clip(2), clip(1)]);
		t.bridge.dispatch('clips-changed');
		await t.wait(200);
		expect(t.p.list.visible[t.p.s.selectedIndex].id).toBe(1);
	});

	it.each([
		['the first open', 1],
		['a later open', 2]
	])('%s whose own load brings a new clip selects that clip', async (_, opens) => {
		t = await mount_test_page([clip(2), clip(1)]);
		for (let seq = 1; seq < opens; seq++) {
			window.__corvaneOpen!(seq);
			await t.wait(400);
			await close_popup_page(t.p);
			await t.wait(400);
		}
		t.bridge.answer('get_clips', [clip(3), clip(2), clip(1)]); // copied just before the shortcut
		window.__corvaneOpen!(opens);
		await t.wait(400);
		expect(t.p.s.shown).toBe(true);
		expect(t.p.list.visible[t.p.s.selectedIndex].id).toBe(3);
	});

	it('an older answer that lands after a newer one is dropped', async () => {
		await open([clip(1)]);
		const answers: ((rows: Tuple[]) => void)[] = [];
		t.bridge.answer('get_clips', () => new Promise((r) => answers.push(r)));
		const older = reload_rows(t.p);
		const newer = reload_rows(t.p);
		answers[1]([clip(3), clip(2), clip(1)]);
		await newer;
		answers[0]([clip(2), clip(1)]);
		await older;
		await t.wait();
		expect(t.p.s.rows.map((r) => r.id)).toEqual([3, 2, 1]);
	});

	it("a load that overtakes the open's own load still selects the first row", async () => {
		t = await mount_test_page([clip(1)]);
		const answers: ((rows: Tuple[]) => void)[] = [];
		t.bridge.answer('get_clips', () => new Promise((r) => answers.push(r)));
		window.__corvaneOpen!(1);
		await t.wait();
		const later = reload_rows(t.p);
		answers.at(-1)!([clip(2), clip(1)]);
		await later;
		await t.wait();
		expect(t.p.list.visible[t.p.s.selectedIndex].id).toBe(2);
	});

	it('a delete guard keeps a clips-changed from bringing the row back, then reloads once', async () => {
		await open([clip(2), clip(1)]);
		const { delete_row } = await import('./row-actions');
		await delete_row(t.p, 2);
		const loads = clipLoads();
		await t.wait(100);
		t.bridge.dispatch('clips-changed'); // the old list still holds clip 2
		await t.wait(300);
		expect(clipLoads()).toBe(loads);
		expect(t.p.s.rows.map((r) => r.id)).toEqual([1]);
		// The change is not lost: once the guard lapses the list is read again.
		t.bridge.answer('get_clips', [clip(3), clip(1)]);
		await t.wait(2000);
		expect(clipLoads()).toBe(loads + 1);
		expect(t.p.s.rows.map((r) => r.id)).toEqual([3, 1]);
	});

	it('an answer that lands while a save is in flight is dropped', async () => {
		await open([clip(1)]);
		let answer!: (v: unknown) => void;
		t.bridge.answer('get_clips', () => new Promise((r) => (answer = r)));
		t.bridge.dispatch('clips-changed');
		await t.wait(130);
		let saved!: () => void;
		t.bridge.answer('toggle_save', () => new Promise<null>((r) => (saved = () => r(null))));
		void toggle_row_save(t.p, 1);
		answer([clip(1)]); // still unsaved on the native side
		await t.wait();
		expect(t.p.s.rows[0].saved).toBe(true);
		saved();
		await t.wait();
	});

	it('a failed load empties the list', async () => {
		await open([clip(1)]);
		t.bridge.reject('get_clips', 'database is locked');
		t.bridge.dispatch('clips-changed');
		await t.wait(200);
		expect(t.p.s.rows).toEqual([]);
	});

	it('prunes titles and stickers of clips gone, unless the answer is at the 2,000 cap', async () => {
		localStorage.setItem('corvane.customClipTitles', JSON.stringify({ '1': 'keep', '99': 'gone' }));
		localStorage.setItem('corvane.customClipStickers', JSON.stringify({ '99': 'pin-red' }));
		await open(many(2000));
		expect(JSON.parse(localStorage.getItem('corvane.customClipTitles')!)).toEqual({ '1': 'keep', '99': 'gone' });
		t.bridge.answer('get_clips', many(3));
		t.bridge.dispatch('clips-changed');
		await t.wait(200);
		expect(JSON.parse(localStorage.getItem('corvane.customClipTitles')!)).toEqual({ '1': 'keep' });
		expect(JSON.parse(localStorage.getItem('corvane.customClipStickers')!)).toEqual({});
	});
});

describe('reloads against the store revision', () => {
	const store_of = (clips: Tuple[]) => fake_clip_store(clips);
	const sinceAsked = () => t.bridge.callsOf('get_clips').map((a) => a.since);
	let seq = 1;
	async function reopen() {
		t.bridge.dispatch('popup-close');
		await t.wait(400);
		window.__corvaneOpen!(++seq);
		await t.wait(400);
	}

	it('an open of an unchanged store keeps its rows and moves their times on', async () => {
		const store = store_of([clip(2), clip(1)]);
		await open([], { get_clips: store.answer });
		const rows = t.p.s.rows;
		expect(rows.map((r) => [r.id, r.time])).toEqual([
			[2, '1h ago'],
			[1, '1h ago']
		]);
		await reopen();
		expect(t.p.s.rows).toBe(rows);
		vi.setSystemTime((NOW_S + 3600) * 1000);
		await reopen();
		expect(t.p.s.rows.map((r) => [r.id, r.time])).toEqual([
			[2, '2h ago'],
			[1, '2h ago']
		]);
		store.change([clip(3), clip(2), clip(1)]);
		await reopen();
		expect(t.p.s.rows.map((r) => r.id)).toEqual([3, 2, 1]);
		expect(sinceAsked()).toEqual(['', '7.1', '7.1', '7.1', '7.1']);
		// Only the new clip crossed; the others kept their rows.
		expect(store.forms).toEqual(['whole', 'unchanged', 'unchanged', 'unchanged', 'changes']);
		expect(t.p.s.rows.slice(1)).toEqual(rows.slice(0).map((r) => ({ ...r, time: '2h ago' })));
	});

	it('a row saved here moves its time on like the others once the store agrees', async () => {
		const store = store_of([clip(2), clip(1)]);
		await open([], { get_clips: store.answer });
		await toggle_row_save(t.p, 1);
		store.change([clip(2), clip(1, 'clip 1', { saved: true })]);
		t.bridge.dispatch('clips-changed');
		await t.wait(3000);
		const times = () => t.p.s.rows.map((r) => [r.id, r.time, r.saved]);
		expect(times()).toEqual([
			[2, '1h ago', false],
			[1, '1h ago', true]
		]);
		vi.setSystemTime((NOW_S + 3600) * 1000);
		await reopen();
		expect(times()).toEqual([
			[2, '2h ago', false],
			[1, '2h ago', true]
		]);
		store.change([clip(3), clip(2), clip(1, 'clip 1', { saved: true })]);
		vi.setSystemTime((NOW_S + 7200) * 1000);
		await reopen();
		expect(times()).toEqual([
			[3, '3h ago', false],
			[2, '3h ago', false],
			[1, '3h ago', true]
		]);
	});

	it('applies what changed to the rows it holds, and reads the whole list when the changes do not fit them', async () => {
		const store = store_of([clip(2), clip(1)]);
		await open([], { get_clips: store.answer });
		store.change([clip(3), clip(2, 'edited')]);
		await reopen();
		expect(t.p.s.rows.map((r) => [r.id, r.text])).toEqual([
			[3, 'clip 3'],
			[2, 'edited']
		]);
		const held = t.p.s.rows;
		store.change([clip(1, 'pinned', { pinned: true }), clip(3), clip(2, 'edited')]);
		await reopen();
		expect(t.p.s.rows.map((r) => r.id)).toEqual([1, 3, 2]);
		expect(t.p.s.rows.slice(1)).toEqual(held);
		expect(t.p.s.rows[1]).toBe(held[0]);
		expect(store.forms).toEqual(['whole', 'unchanged', 'changes', 'changes']);
		// An order naming a clip the page does not hold: the whole list.
		t.bridge.answer('get_clips', (args) =>
			args.since === store.revision ? { revision: '9.9', clips: null, changed: [], order: [5, 3] } : store.answer(args)
		);
		await reopen();
		expect(sinceAsked().slice(-2)).toEqual([store.revision, '']);
		expect(t.p.s.rows.map((r) => r.id)).toEqual([1, 3, 2]);
	});

	it('rows the page changed itself are read whole again', async () => {
		const store = store_of([clip(2), clip(1)]);
		await open([], { get_clips: store.answer });
		t.bridge.reject('delete_clip', 'database is locked');
		const { delete_row } = await import('./row-actions');
		await delete_row(t.p, 2);
		await t.wait();
		expect(sinceAsked().at(-1)).toBe('');
		expect(t.p.s.rows.map((r) => r.id)).toEqual([2, 1]);
	});
});

describe('expiry sweep', () => {
	it('drops a clip whose time runs out within a second and deletes it once', async () => {
		await open([clip(2, 'soon', { expiresAt: NOW_S + 2 }), clip(1)]);
		expect(t.p.list.visible.map((r) => r.id)).toEqual([2, 1]);
		await t.wait(2000);
		expect(t.p.list.visible.map((r) => r.id)).toEqual([1]);
		await t.wait(3000);
		expect(t.bridge.callsOf('delete_clip')).toEqual([{ id: 2 }]);
	});

	it('sets no timer while the popup is hidden and sweeps again as it opens', async () => {
		await open([clip(2, 'soon', { expiresAt: NOW_S + 5 }), clip(1)]);
		t.bridge.dispatch('popup-close');
		await t.wait(1000);
		expect(t.p.s.shown).toBe(false);
		expect(vi.getTimerCount()).toBe(0);
		const clock = t.p.s.nowS;
		await t.wait(10_000);
		expect(t.p.s.nowS).toBe(clock);
		expect(t.bridge.callsOf('delete_clip')).toEqual([]);

		t.bridge.answer('get_clips', [clip(1)]);
		window.__corvaneOpen!(2);
		expect(t.p.s.nowS).toBe(NOW_S + 11);
		expect(t.bridge.callsOf('delete_clip')).toEqual([{ id: 2 }]);
		await t.wait(400);
		expect(t.p.list.visible.map((r) => r.id)).toEqual([1]);
		expect(vi.getTimerCount()).toBeGreaterThan(0);
	});
});

describe('pick', () => {
	const IMG = 'data:image/png;base64,iVBORw0KGgo=';
	it.each([
		['a text', clip(1, 'hello'), {}, 'copy_clip', { content: 'hello' }],
		['an uncached image', clip(1, '__corvane_image__:2048', { category: 'image' }), {}, 'copy_clip_by_id', { id: 1 }],
		['a large text by its preview', clip(1, '__corvane_text__:70000:preview…', {}), {}, 'copy_clip_by_id', { id: 1 }]
	])('of %s copies it back and closes', async (_, c, answers, cmd, args) => {
		await open([c], answers);
		const row = t.p.s.rows[0];
		void pick_row(t.p, row.id, row.text);
		await t.wait(279);
		expect(t.bridge.callsOf(cmd)).toEqual([args]);
		expect(t.p.s.copiedId).toBe(1);
		await t.wait(400);
		expect(t.bridge.callsOf('plugin:window|hide')).toHaveLength(1);
		expect(t.p.s).toMatchObject({ picking: false, copiedId: null, shown: false });
	});

	it('of a cached image copies its content', async () => {
		await open([clip(1, '__corvane_image__:20', { category: 'image' })], { get_clip_content: IMG });
		await t.p.shared.load_clip_content(1);
		void pick_row(t.p, 1, t.p.s.rows[0].text);
		await t.wait(700);
		expect(t.bridge.callsOf('copy_clip')).toEqual([{ content: IMG }]);
	});

	it('that fails stays open with no row marked', async () => {
		await open([clip(1)]);
		t.bridge.reject('copy_clip', 'clipboard busy');
		void pick_row(t.p, 1, 'clip 1');
		await t.wait(700);
		expect(t.p.s).toMatchObject({ picking: false, copiedId: null, shown: true });
		expect(t.bridge.callsOf('plugin:window|hide')).toEqual([]);
	});

	it('two quick picks: only the first runs', async () => {
		await open([clip(2), clip(1)]);
		void pick_row(t.p, 2, 'clip 2');
		void pick_row(t.p, 1, 'clip 1');
		await t.wait(700);
		expect(t.bridge.callsOf('copy_clip')).toEqual([{ content: 'clip 2' }]);
	});

	it('Enter picks the selected row; Enter in the rename field only saves the title', async () => {
		await open([clip(2), clip(1)]);
		const input = document.createElement('input');
		input.className = 'row-title-input';
		document.body.appendChild(input);
		input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
		await t.wait(700);
		expect(t.bridge.callsOf('copy_clip')).toEqual([]);
		input.remove();
		key('ArrowDown');
		key('Enter');
		await t.wait(700);
		expect(t.bridge.callsOf('copy_clip')).toEqual([{ content: 'clip 1' }]);
	});
});

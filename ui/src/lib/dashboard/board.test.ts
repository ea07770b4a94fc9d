import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fake_clip_store, installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import type { ClipRow } from './board-clip';
import { Board } from './board.svelte';
import { set_relative_time } from './shared-stub';
import { end_clip_timer, pause_clip_timer, resume_clip_timer, set_clip_timer_minutes } from './timer-actions';

vi.mock('./shared', () => import('./shared-stub'));

const NOW = 1_800_000_000;
const row = (id: number, extra: Partial<{ text: string; pinned: number; expires: number | null }> = {}): ClipRow => [
	extra.text ?? `clip ${id}`,
	'text',
	'2026-01-01 00:00:00',
	id,
	extra.pinned ?? 0,
	0,
	extra.expires ?? null
];

let bridge: FakeBridge;
let rows: ClipRow[];
let board: Board;

async function start(list: ClipRow[]): Promise<void> {
	rows = list;
	board = new Board();
	board.read_stored();
	board.read_paused();
	await load();
}

/** A load, with the frames it waits for before asking for the whole list. */
async function load(): Promise<void> {
	const pending = board.load_clips();
	await vi.advanceTimersByTimeAsync(50);
	await pending;
}

beforeEach(() => {
	vi.useFakeTimers();
	vi.setSystemTime(NOW * 1000);
	bridge = installFakeBridge({ answers: { get_clips: () => rows } });
});
afterEach(() => {
	set_relative_time('just now');
	board.dispose();
	bridge.uninstall();
	vi.useRealTimers();
});

const ids = () => board.shown.map((clip) => clip.id);
// Loads of the whole list (a first load asks for its head too).
const whole_loads = () => bridge.callsOf('get_clips').filter((args) => !('limit' in args));
const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? 'null');

describe('the board list', () => {
	it('orders pinned first, then new clips, then the hand order', async () => {
		localStorage.setItem('corvane.clipPriorityOrder', '[2,1,"x",9]');
		await start([row(5, { pinned: 1 }), row(4), row(3), row(2), row(1)]);
		expect(ids()).toEqual([5, 4, 3, 2, 1]);
		board.set_order([1, 3, 2]);
		expect(ids()).toEqual([5, 4, 1, 3, 2]);
		expect(stored('corvane.clipPriorityOrder')).toEqual([1, 3, 2]);
	});

	it('puts a clip pinned here before the rest without an order set by hand', async () => {
		await start([row(3), row(2), row(1)]);
		expect(ids()).toEqual([3, 2, 1]);
		board.update(1, { pinned: true });
		expect(ids()).toEqual([1, 3, 2]);
	});

	it('keeps the same list object for an unchanged answer', async () => {
		await start([row(2), row(1)]);
		const before = board.clips;
		await board.load_clips();
		expect(board.clips).toBe(before);
		rows = [row(2, { text: 'edited' }), row(1)];
		await board.load_clips();
		expect(board.clips).not.toBe(before);
	});

	it('asks whether the store changed since its list, and keeps the records of unchanged clips', async () => {
		let revision = 1;
		const asked: string[] = [];
		bridge.answer('get_clips', (args) => {
			if ('limit' in args) return rows;
			asked.push(String(args.since));
			return { revision: `r${revision}`, clips: args.since === `r${revision}` ? null : rows };
		});
		await start([row(2), row(1)]);
		const before = board.clips;
		await board.load_clips();
		expect(board.clips).toBe(before);
		revision = 2;
		rows = [row(3), row(2, { text: 'edited' }), row(1)];
		await board.load_clips();
		expect(board.clips.map((clip) => clip.id)).toEqual([3, 2, 1]);
		expect(board.clips[2]).toBe(before[1]);
		expect(board.clips[1]).not.toBe(before[0]);
		// A local change is not the store's: the next load reads the whole list.
		board.update(3, { pinned: true });
		await board.load_clips();
		expect(asked).toEqual(['', 'r1', 'r1', '']);
		expect(board.find(3)?.pinned).toBe(false);
	});

	it('keeps the records a new minute gave new times through the next merge', async () => {
		const store = fake_clip_store([row(2), row(1)]);
		bridge.answer('get_clips', (args) => store.answer(args));
		await start(store.clips as ClipRow[]);
		set_relative_time('1 min ago');
		board.refresh_times();
		const timed = board.clips;
		expect(timed.map((clip) => clip.relativeTime)).toEqual(['1 min ago', '1 min ago']);
		store.change([row(3), row(2), row(1)]);
		await board.load_clips();
		expect(store.forms.at(-1)).toBe('changes');
		expect(board.clips[1]).toBe(timed[0]);
		expect(board.clips[2]).toBe(timed[1]);
	});

	it('applies what changed since its list, and reads the whole list when the changes do not fit it', async () => {
		const store = fake_clip_store([row(2), row(1)]);
		bridge.answer('get_clips', (args) => store.answer(args));
		await start(store.clips as ClipRow[]);
		const before = board.clips;
		store.change([row(3), row(2, { text: 'edited' }), row(1)]);
		await board.load_clips();
		expect(board.clips.map((clip) => [clip.id, clip.text])).toEqual([
			[3, 'clip 3'],
			[2, 'edited'],
			[1, 'clip 1']
		]);
		expect(board.clips[2]).toBe(before[1]);
		store.change([row(1, { pinned: 1 }), row(3)]);
		await board.load_clips();
		expect(ids()).toEqual([1, 3]);
		expect(board.find(1)?.pinned).toBe(true);
		expect(store.forms).toEqual(['whole', 'changes', 'changes']);
		// An order naming a clip the board does not hold: the whole list.
		const held = store.revision;
		bridge.answer('get_clips', (args) =>
			args.since === held ? { revision: '9.9', clips: null, changed: [], order: [5, 3] } : store.answer(args)
		);
		store.change([row(4), row(1, { pinned: 1 }), row(3)]);
		await board.load_clips();
		expect(
			whole_loads()
				.slice(-2)
				.map((args) => args.since)
		).toEqual([held, '']);
		expect(ids()).toEqual([1, 4, 3]);
	});

	it('counts the chips with the trimmed query and filters the board with the query as typed', async () => {
		const at = '2026-01-01 00:00:00';
		await start([
			['hello', 'text', at, 1, 0, 1, null],
			['help me', 'link', at, 2, 1, 0, null],
			['x', 'text', at, 3, 0, 0, null]
		]);
		const counts = () => Object.fromEntries(board.space_counts(['all', 'saved', 'pinned', 'text']));
		const all = { all: 3, saved: 1, pinned: 1, text: 2 };
		const hel = { all: 2, saved: 1, pinned: 1, text: 1 };
		for (const [query, chips, shown] of [
			['', all, [2, 1, 3]],
			['   ', all, []],
			[' HEL ', hel, []],
			['HEL', hel, [2, 1]],
			['hello', { all: 1, saved: 1, pinned: 0, text: 1 }, [1]],
			['HEL', hel, [2, 1]]
		] as const) {
			board.search = query;
			expect([counts(), ids()], JSON.stringify(query)).toEqual([chips, shown]);
		}
	});

	it('pages 48 cards and starts over when the space or search changes', async () => {
		await start(Array.from({ length: 100 }, (_, i) => row(100 - i)));
		expect([board.shown.length, board.left]).toEqual([48, 52]);
		board.show_more();
		expect([board.shown.length, board.left]).toEqual([96, 4]);
		board.search = 'clip';
		expect(board.shown.length).toBe(48);
		board.show_more();
		board.selected = 'text';
		expect(board.shown.length).toBe(48);
	});

	it('prunes titles and stickers of clips that are gone, but not at the 2,000-row cap', async () => {
		localStorage.setItem('corvane.customClipTitles', '{"1":"One","7":"Gone"}');
		await start([row(1)]);
		expect(stored('corvane.customClipTitles')).toEqual({ '1': 'One' });
		localStorage.setItem('corvane.customClipTitles', '{"1":"One","7":"Old"}');
		board.read_stored();
		rows = Array.from({ length: 2000 }, (_, i) => row(i + 1));
		await board.load_clips();
		expect(stored('corvane.customClipTitles')).toEqual({ '1': 'One', '7': 'Old' });
	});
});

describe('the first load', () => {
	const many = (n: number, pinned = 0) =>
		Array.from({ length: n }, (_, i) => row(n - i, { pinned: i < pinned ? 1 : 0 }));

	it('shows the first rows at once, with counts and more pages once the whole list is in', async () => {
		let deliver: (list: ClipRow[]) => void = () => {};
		const all = many(150);
		bridge.answer('get_clips', (args) =>
			'limit' in args ? all.slice(0, Number(args.limit)) : new Promise<ClipRow[]>((r) => (deliver = r))
		);
		localStorage.setItem('corvane.customClipTitles', '{"1":"Oldest"}');
		board = new Board();
		board.read_stored();
		const pending = board.load_clips();
		await settle();
		expect(bridge.callsOf('get_clips')).toEqual([{ limit: 96 }]);
		await vi.advanceTimersByTimeAsync(50);
		expect(bridge.callsOf('get_clips')).toEqual([{ limit: 96 }, { since: '' }]);
		expect(board.partial).toBe(true);
		expect(ids()).toEqual(all.slice(0, 48).map((r) => r[3]));
		expect(board.left).toBe(0);
		expect(board.space_counts(['all']).get('all') ?? 0).toBe(0);
		expect(stored('corvane.customClipTitles')).toEqual({ '1': 'Oldest' });
		deliver(all);
		await pending;
		expect(board.partial).toBe(false);
		expect(board.left).toBe(102);
		expect(board.space_counts(['all']).get('all')).toBe(150);
	});

	const waits: [string, () => void][] = [
		['a space is chosen', () => (board.selected = 'pinned')],
		['a search is typed', () => (board.search = 'clip')],
		[
			'the user ordered clips that the page would show',
			() =>
				localStorage.setItem(
					'corvane.clipPriorityOrder',
					JSON.stringify(
						many(150)
							.slice(0, 140)
							.map((r) => r[3])
					)
				)
		]
	];
	it.each(waits)('shows nothing before the whole list when %s', async (_, before) => {
		let deliver: (list: ClipRow[]) => void = () => {};
		const all = many(150, 3);
		bridge.answer('get_clips', (args) =>
			'limit' in args ? all.slice(0, Number(args.limit)) : new Promise<ClipRow[]>((r) => (deliver = r))
		);
		board = new Board();
		before();
		board.read_stored();
		const pending = board.load_clips();
		await settle();
		expect(board.clips).toEqual([]);
		deliver(all);
		await pending;
		expect(board.clips).toHaveLength(150);
	});
});

describe('local changes', () => {
	it('pins at once and puts the flag back when the store refuses', async () => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		await start([row(2), row(1)]);
		bridge.reject('toggle_pin', 'database is locked');
		const pending = board.toggle_pin(1);
		expect(board.find(1)?.pinned).toBe(true);
		expect(ids()).toEqual([1, 2]);
		await pending;
		expect(board.find(1)?.pinned).toBe(false);
		expect(console.error).toHaveBeenCalledWith('Failed to toggle pin:', 'database is locked');
	});

	it('a reload during a delete waits for the hold, then runs once', async () => {
		localStorage.setItem('corvane.customClipTitles', '{"1":"Keep me"}');
		await start([row(2), row(1)]);
		rows = [row(2)];
		await board.delete_board_clip(1);
		expect(stored('corvane.customClipTitles')).toEqual({});
		bridge.clearCalls();
		board.schedule_clip_reload();
		await vi.advanceTimersByTimeAsync(700);
		expect(bridge.callsOf('get_clips')).toHaveLength(0);
		await vi.advanceTimersByTimeAsync(200);
		expect(bridge.callsOf('get_clips')).toHaveLength(1);
		await vi.advanceTimersByTimeAsync(5000);
		expect(bridge.callsOf('get_clips')).toHaveLength(1);
	});

	it('a refused delete keeps the entries and brings the clip back', async () => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		localStorage.setItem('corvane.customClipTitles', '{"1":"Keep me"}');
		await start([row(2), row(1)]);
		bridge.reject('delete_clip', 'database is locked');
		await board.delete_board_clip(1);
		expect(ids()).toEqual([2]);
		expect(stored('corvane.customClipTitles')).toEqual({ '1': 'Keep me' });
		await vi.advanceTimersByTimeAsync(60);
		await settle();
		expect(ids()).toEqual([2, 1]);
	});

	it.each([
		['pin', (b: Board) => b.toggle_pin(1)],
		['save', (b: Board) => b.toggle_save(1)],
		['move', (b: Board) => b.mutate(1, { category: 'code' }, () => Promise.resolve(), 'x')],
		['timer', (b: Board) => set_clip_timer_minutes(b, 1, 5)],
		['pause', (b: Board) => pause_clip_timer(b, 1)],
		['delete', (b: Board) => b.delete_board_clip(1)]
	])('a %s leaves no hold behind once its time is over', async (_name, action) => {
		await start([row(2), row(1, { expires: NOW + 60 })]);
		for (let i = 0; i < 50; i++) await action(board);
		expect(board.guards.held).toBeGreaterThan(0);
		await vi.advanceTimersByTimeAsync(2000);
		expect(board.guards.blocked()).toBe(false);
		expect(board.guards.held).toBe(0);
	});

	it('a change answered after its hold ran out still holds reloads 400 ms from its answer', async () => {
		await start([row(1)]);
		let answer!: () => void;
		bridge.answer('toggle_pin', () => new Promise<void>((resolve) => (answer = resolve)));
		const pending = board.toggle_pin(1);
		await vi.advanceTimersByTimeAsync(1500);
		expect(board.guards.blocked()).toBe(false);
		expect(board.guards.held).toBe(0);
		answer();
		await pending;
		expect(board.guards.blocked()).toBe(true);
		await vi.advanceTimersByTimeAsync(400);
		expect(board.guards.blocked()).toBe(false);
	});

	it('the sweep deletes expired clips, skips paused ones and reloads after', async () => {
		localStorage.setItem('corvane-paused-timers', '{"3":40}');
		await start([row(3, { expires: NOW - 5 }), row(2, { expires: NOW + 1 }), row(1, { expires: NOW })]);
		rows = [row(3, { expires: NOW - 5 }), row(2, { expires: NOW + 1 })];
		await board.expiry_sweep();
		expect(ids()).toEqual([3, 2]);
		expect(bridge.callsOf('delete_clip')).toEqual([{ id: 1 }]);
		await vi.advanceTimersByTimeAsync(60);
		expect(whole_loads()).toHaveLength(2);
	});
});

describe('timers', () => {
	it('sets a timer, keeps the first sticker backup and restores it at the end', async () => {
		localStorage.setItem('corvane.customClipStickers', '{"1":"pin-red"}');
		await start([row(1)]);
		expect(await set_clip_timer_minutes(board, 1, 5)).toBe(true);
		expect(board.find(1)?.expiresAt).toBe(NOW + 300);
		expect(board.clip_sticker(1)).toBe('none');
		board.set_clip_sticker(1, 'tape-grid');
		await set_clip_timer_minutes(board, 1, 30);
		expect(stored('corvane.timerStickerBackup')).toEqual({ '1': 'pin-red' });
		await end_clip_timer(board, 1);
		expect(board.clip_sticker(1)).toBe('pin-red');
		expect(bridge.callsOf('set_clip_timer')).toEqual([
			{ id: 1, durationSecs: 300 },
			{ id: 1, durationSecs: 1800 },
			{ id: 1, durationSecs: null }
		]);
	});

	it('pauses by parking the expiry 30 days out and resumes from the remainder', async () => {
		await start([row(1, { expires: NOW + 90 })]);
		expect(await pause_clip_timer(board, 1)).toBe(true);
		expect(stored('corvane-paused-timers')).toEqual({ '1': 90 });
		vi.setSystemTime((NOW + 500) * 1000);
		await board.expiry_sweep();
		expect(ids()).toEqual([1]);
		expect(await resume_clip_timer(board, 1)).toBe(true);
		expect(board.find(1)?.expiresAt).toBe(NOW + 500 + 90);
		expect(stored('corvane-paused-timers')).toEqual({});
		expect(bridge.callsOf('set_clip_timer')).toEqual([
			{ id: 1, durationSecs: 90 + 2_592_000 },
			{ id: 1, durationSecs: 90 }
		]);
	});

	it.each([
		['pause', (b: Board) => pause_clip_timer(b, 1), { '1': 7 }],
		['resume', (b: Board) => resume_clip_timer(b, 1), { '1': 7 }],
		['end', (b: Board) => end_clip_timer(b, 1), { '1': 7 }],
		['a new timer', (b: Board) => set_clip_timer_minutes(b, 1, 60), { '1': 7 }]
	])('a refused %s puts back the expiry and the paused entry', async (_name, action, paused) => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		localStorage.setItem('corvane-paused-timers', JSON.stringify(paused));
		await start([row(1, { expires: NOW + 2_592_007 })]);
		bridge.reject('set_clip_timer', 'database is locked');
		expect(await action(board)).toBe(false);
		expect(board.find(1)?.expiresAt).toBe(NOW + 2_592_007);
		expect(stored('corvane-paused-timers')).toEqual(paused);
		expect(board.paused).toEqual(paused);
	});

	it.each([
		['pause', (b: Board) => pause_clip_timer(b, 1), { '1': 40 }, 40],
		['resume', (b: Board) => resume_clip_timer(b, 1), { '1': 40 }, 40],
		['end', (b: Board) => end_clip_timer(b, 1), { '1': 40 }, 40],
		['a new timer', (b: Board) => set_clip_timer_minutes(b, 1, 60), { '1': 40 }, 40],
		['pause of a running timer', (b: Board) => pause_clip_timer(b, 1), {}, undefined]
	])(
		'a refused %s puts back only its own clip, keeping a pause of another clip that landed meanwhile',
		async (_name, action, paused, own_after) => {
			vi.spyOn(console, 'error').mockImplementation(() => {});
			localStorage.setItem('corvane-paused-timers', JSON.stringify(paused));
			await start([row(2, { expires: NOW + 120 }), row(1, { expires: NOW + 90 })]);
			let refuse!: () => void;
			bridge.answer('set_clip_timer', ({ id }) =>
				id === 1 ? new Promise((_, reject) => (refuse = () => reject('database is locked'))) : null
			);
			const refused = action(board);
			expect(await pause_clip_timer(board, 2)).toBe(true);
			refuse();
			expect(await refused).toBe(false);
			const expected = { ...(own_after === undefined ? {} : { '1': own_after }), '2': 120 };
			expect(board.paused).toEqual(expected);
			expect(stored('corvane-paused-timers')).toEqual(expected);
			// the other clip outlives its old expiry, as paused clips do
			vi.setSystemTime((NOW + 500) * 1000);
			await board.expiry_sweep();
			expect(board.find(2)).toBeDefined();
		}
	);

	it('pausing with nothing left does nothing', async () => {
		await start([row(1, { expires: NOW - 1 })]);
		expect(await pause_clip_timer(board, 1)).toBe(false);
		expect(bridge.callsOf('set_clip_timer')).toEqual([]);
	});
});

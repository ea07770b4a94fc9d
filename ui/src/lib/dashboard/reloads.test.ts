import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ClipRow } from './board-clip';
import { Guards } from './guards';
import { ClipLoader } from './reloads';

const row = (id: number, text = `clip ${id}`): ClipRow => [text, 'text', '2026-01-01 00:00:00', id, 0, 0, null];

function setup() {
	const answers: { resolve: (rows: ClipRow[]) => void; reject: (e: unknown) => void }[] = [];
	const applied: ClipRow[][] = [];
	const get_clips = vi.fn(
		() =>
			new Promise<ClipRow[]>((resolve, reject) => {
				answers.push({ resolve, reject });
			})
	);
	let loader: ClipLoader;
	const guards = new Guards(() => void loader.load_clips());
	loader = new ClipLoader({ guards, get_clips, apply: (rows) => applied.push(rows) });
	return { answers, applied, get_clips, guards, loader };
}

beforeEach(() => {
	vi.useFakeTimers();
	vi.setSystemTime(1_000_000);
});
afterEach(() => vi.useRealTimers());

describe('clip list loads', () => {
	it('applies only the latest of two loads in flight', async () => {
		const { answers, applied, loader } = setup();
		const first = loader.load_clips();
		const second = loader.load_clips();
		answers[1].resolve([row(2)]);
		answers[0].resolve([row(1)]);
		await Promise.all([first, second]);
		expect(applied).toEqual([[row(2)]]);
		expect(loader.load_seq).toBe(2);
	});

	it('keeps the board when the load is refused', async () => {
		const error = vi.spyOn(console, 'error').mockImplementation(() => {});
		const { answers, applied, loader } = setup();
		const pending = loader.load_clips();
		answers[0].reject('database is locked');
		await pending;
		expect(applied).toEqual([]);
		expect(error).toHaveBeenCalledWith('Failed to load clips:', 'database is locked');
	});

	it('debounces reloads to one load 140 ms after the last', async () => {
		const { get_clips, loader } = setup();
		loader.schedule_clip_reload();
		vi.advanceTimersByTime(100);
		loader.schedule_clip_reload();
		vi.advanceTimersByTime(139);
		expect(get_clips).not.toHaveBeenCalled();
		vi.advanceTimersByTime(1);
		expect(get_clips).toHaveBeenCalledOnce();
	});

	it.each([
		['a local change', (g: Guards) => void g.hold(800), 800],
		[
			'a drag and its settle time',
			(g: Guards) => {
				g.start_drag();
				setTimeout(() => g.end_drag(3000), 500);
			},
			3500
		]
	])('a reload turned away by %s runs once when it lapses', async (_name, block, lapse) => {
		const { get_clips, guards, loader } = setup();
		block(guards);
		loader.schedule_clip_reload();
		loader.schedule_clip_reload();
		vi.advanceTimersByTime(lapse - 1);
		expect(get_clips).not.toHaveBeenCalled();
		vi.advanceTimersByTime(1);
		expect(get_clips).toHaveBeenCalledOnce();
		vi.advanceTimersByTime(10_000);
		expect(get_clips).toHaveBeenCalledOnce();
	});

	it('drops an answer that lands under a new hold, then loads again after it', async () => {
		const { answers, applied, get_clips, guards, loader } = setup();
		const pending = loader.load_clips();
		guards.hold(1200);
		answers[0].resolve([row(1)]);
		await pending;
		expect(applied).toEqual([]);
		vi.advanceTimersByTime(1200);
		expect(get_clips).toHaveBeenCalledTimes(2);
		answers[1].resolve([row(1)]);
		await Promise.resolve();
		await Promise.resolve();
		expect(applied).toEqual([[row(1)]]);
	});

	it('lifting one hold leaves the others in place, and holds only grow', () => {
		const { guards } = setup();
		const long = guards.hold(1200);
		const short = guards.hold(800);
		short.lift();
		expect(guards.blocked()).toBe(true);
		long.extend(400); // earlier than its end: no change
		expect(guards.until()).toBe(1_000_000 + 1200);
		vi.advanceTimersByTime(1000);
		long.extend(400);
		expect(guards.until()).toBe(1_000_000 + 1400);
		long.lift();
		expect(guards.blocked()).toBe(false);
	});
});

describe('the head of the list before the whole list', () => {
	function head_setup() {
		const heads: { resolve: (rows: ClipRow[]) => void; reject: (e: unknown) => void }[] = [];
		const wholes: ((rows: ClipRow[]) => void)[] = [];
		const log: string[] = [];
		let loader: ClipLoader;
		const guards = new Guards(() => void loader.load_clips());
		loader = new ClipLoader({
			guards,
			get_head: () => new Promise<ClipRow[]>((resolve, reject) => heads.push({ resolve, reject })),
			apply_head: (rows) => void log.push(`head ${rows.map((r) => r[3])}`),
			get_clips: () => new Promise<ClipRow[]>((resolve) => wholes.push(resolve)),
			apply: (rows) => void log.push(`whole ${rows.map((r) => r[3])}`)
		});
		return { heads, wholes, log, guards, loader };
	}
	const flush = async () => {
		for (let i = 0; i < 5; i++) await Promise.resolve();
	};

	it('shows the head, then asks for and applies the whole list', async () => {
		const { heads, wholes, log, loader } = head_setup();
		const pending = loader.load_clips();
		expect(wholes).toHaveLength(0);
		heads[0].resolve([row(3)]);
		await flush();
		expect(log).toEqual(['head 3']);
		wholes[0]([row(3), row(2), row(1)]);
		await pending;
		expect(log).toEqual(['head 3', 'whole 3,2,1']);
	});

	it('asks for no head once a whole list has landed', async () => {
		const { heads, wholes, log, loader } = head_setup();
		const first = loader.load_clips();
		heads[0].resolve([row(1)]);
		await flush();
		wholes[0]([row(1)]);
		await first;
		const second = loader.load_clips();
		expect(heads).toHaveLength(1);
		wholes[1]([row(2), row(1)]);
		await second;
		expect(log).toEqual(['head 1', 'whole 1', 'whole 2,1']);
	});

	const dropped: [string, (t: ReturnType<typeof head_setup>) => void][] = [
		['a later load started', (t) => void t.loader.load_clips()],
		['a hold began', (t) => t.guards.hold(1200)]
	];
	it.each(dropped)('drops a head that lands after %s', async (_, meanwhile) => {
		const t = head_setup();
		void t.loader.load_clips();
		meanwhile(t);
		t.heads[0].resolve([row(1)]);
		await flush();
		expect(t.log).toEqual([]);
	});

	it('still asks for the whole list when the head is refused', async () => {
		const { heads, wholes, log, loader } = head_setup();
		const pending = loader.load_clips();
		heads[0].reject('database is locked');
		await flush();
		wholes[0]([row(1)]);
		await pending;
		expect(log).toEqual(['whole 1']);
	});
});

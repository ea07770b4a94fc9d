// What the dashboard's board allocates per copy with 2,000 clips listed: the
// store answers each load with what changed since, as the native side does,
// and the board is read as the page reads it (the shown cards, the chips'
// counts). V8's sampling heap profiler counts garbage too; each allocation is
// charged to the nearest frame of our code (built-ins to their caller), and
// what the fake store and this probe allocate is left out.
//
//   cd ui && CORVANE_PROBES=1 npx vitest run board-allocations
import { Session } from 'node:inspector/promises';
import { afterEach, beforeEach, it, vi } from 'vitest';
import { fake_clip_store, installFakeBridge, type FakeBridge } from '$lib/testing';
import type { ClipRow } from '$lib/dashboard/board-clip';
import { Board } from '$lib/dashboard/board.svelte';

vi.mock('$lib/dashboard/shared', () => import('$lib/dashboard/shared-stub'));

const COPIES = 100;
const body = (i: number) => 'the quick brown fox jumps over the lazy dog '.repeat(1 + (i % 9));
const row = (id: number): ClipRow => [`copy ${id}: ${body(id).slice(0, 12 + ((id * 37) % 400))}`, 'text', '2026-01-01 00:00:00', id, 0, 0, null];

interface ProfileNode {
	callFrame: { functionName: string; url: string; lineNumber: number };
	selfSize: number;
	children: ProfileNode[];
}

let bridge: FakeBridge;
beforeEach(() => void (bridge = installFakeBridge({ answers: {} })));
afterEach(() => bridge.uninstall());

it('allocations per copy', async () => {
	let list = Array.from({ length: 2000 }, (_, i) => row(2000 - i));
	const store = fake_clip_store(list);
	// Each answer crosses as JSON, as it does from the native side.
	bridge.answer('get_clips', (args) => JSON.parse(JSON.stringify(store.answer(args))));
	const board = new Board();
	board.read_stored();
	board.read_paused();
	await board.load_clips();
	const read = () => [board.shown.length, board.space_counts(['all', 'saved', 'pinned', 'text', 'link']), board.left];
	let next = 2001;
	const copy = async () => {
		list = [row(next++), ...list.slice(0, 1999)];
		store.change(list);
		await board.load_clips();
		read();
	};
	for (let i = 0; i < 20; i++) await copy();

	const session = new Session();
	session.connect();
	await session.post('HeapProfiler.enable');
	await session.post('HeapProfiler.startSampling', {
		samplingInterval: 512,
		includeObjectsCollectedByMajorGC: true,
		includeObjectsCollectedByMinorGC: true
	});
	for (let i = 0; i < COPIES; i++) await copy();
	const { profile } = (await session.post('HeapProfiler.stopSampling')) as { profile: { head: ProfileNode } };
	session.disconnect();

	const ours = (url: string) => url.includes('/src/lib/');
	const harness = (url: string) => url.includes('/testing/') || url.includes('.probe.ts');
	const by = new Map<string, number>();
	const walk = (node: ProfileNode, owner: string | null) => {
		const { url, functionName, lineNumber } = node.callFrame;
		const here = ours(url) ? (harness(url) ? null : `${functionName || '(anonymous)'} ${url.split('/src/lib/')[1]}:${lineNumber + 1}`) : url === '' ? owner : null;
		if (here && node.selfSize) by.set(here, (by.get(here) ?? 0) + node.selfSize);
		for (const child of node.children) walk(child, here);
	};
	walk(profile.head, null);
	const kb = (bytes: number) => (bytes / COPIES / 1024).toFixed(1).padStart(7);
	const total = [...by.values()].reduce((a, b) => a + b, 0);
	const lines = [...by].sort((a, b) => b[1] - a[1]).slice(0, 12).map(([at, bytes]) => `${kb(bytes)} KB  ${at}`);
	console.log([`the board allocates ${kb(total).trim()} KB a copy`, ...lines].join('\n'));
});

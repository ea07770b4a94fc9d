// The in-page half of the foundations benchmark: bundled with the shared
// modules and injected into the dashboard window, it times them there.

import { flushSync, mount, unmount } from 'svelte';
import { setPageWindow } from '$lib/platform';
import {
	order_positions,
	read_categories,
	read_clip_priority_order,
	read_clip_stickers,
	read_clip_titles,
	read_paused_timers,
	read_theme,
	read_timer_sticker_backup,
	read_tour_completed,
	run_storage_migration,
	sort_clips
} from '$lib/state';
import { parse_color, relative_time } from '$lib/text';
import {
	ClipCounter,
	DragLifter,
	forget_all_clip_contents,
	LazyClipImage,
	prune_clip_contents,
	Tooltip
} from '$lib/clips';

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs: number[], p: number) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const frame = () => new Promise((r) => requestAnimationFrame(r));

function times(runs: number, fn: () => void): number[] {
	const out: number[] = [];
	for (let i = 0; i < runs; i++) {
		const t0 = performance.now();
		fn();
		out.push(performance.now() - t0);
	}
	return out;
}

// Answers get_clip_content in the page itself, so the figures are the pages'
// own; everything else goes to the program.
let calls = 0;
let last_answer = 0;
let answer_for: (id: number) => string = () => '';
function install_shim(): void {
	const real = window.webkit!.messageHandlers!.corvane!;
	const shim = {
		postMessage(message: { cmd: string; args: Record<string, unknown> }) {
			if (message.cmd !== 'get_clip_content') return real.postMessage(message);
			calls++;
			return new Promise((resolve) =>
				setTimeout(() => {
					last_answer = performance.now();
					resolve(answer_for(Number(message.args.id)));
				}, 0)
			);
		}
	};
	// The page's own window with only the message handler swapped (the real
	// one is a fixed property, so this is a stand-in object).
	const w = window;
	const page = {
		webkit: { messageHandlers: { corvane: shim } },
		get __CORVANE_INTERNALS__() {
			return w.__CORVANE_INTERNALS__;
		},
		get localStorage() {
			return w.localStorage;
		},
		get document() {
			return w.document;
		},
		get location() {
			return w.location;
		},
		get innerWidth() {
			return w.innerWidth;
		},
		matchMedia: w.matchMedia.bind(w),
		getComputedStyle: w.getComputedStyle.bind(w),
		addEventListener: w.addEventListener.bind(w),
		removeEventListener: w.removeEventListener.bind(w),
		requestAnimationFrame: w.requestAnimationFrame.bind(w)
	};
	setPageWindow(page as unknown as Window);
}

function png(seed: number, side: number, noise = false): string {
	const canvas = document.createElement('canvas');
	canvas.width = canvas.height = side;
	const g = canvas.getContext('2d')!;
	if (noise) {
		const img = g.createImageData(side, side);
		let x = seed * 2654435761;
		for (let i = 0; i < img.data.length; i++) {
			x ^= x << 13;
			x ^= x >>> 17;
			x ^= x << 5;
			img.data[i] = i % 4 === 3 ? 255 : x & 255;
		}
		g.putImageData(img, 0, 0);
	} else {
		g.fillStyle = `hsl(${(seed * 37) % 360}, 70%, 50%)`;
		g.fillRect(0, 0, side, side);
	}
	return canvas.toDataURL('image/png');
}

function seed_storage(): void {
	const titles: Record<string, string> = {};
	const stickers: Record<string, string> = {};
	for (let i = 1; i <= 2000; i++) {
		titles[i] = `Title ${i}`;
		stickers[i] = i % 2 ? 'pin-red' : 'tape-blue';
	}
	localStorage.setItem('corvane.customClipTitles', JSON.stringify(titles));
	localStorage.setItem('corvane.customClipStickers', JSON.stringify(stickers));
	localStorage.setItem('corvane.timerStickerBackup', JSON.stringify({ 5: 'none' }));
	localStorage.setItem('corvane.clipPriorityOrder', JSON.stringify(Array.from({ length: 2000 }, (_, i) => 2000 - i)));
	localStorage.setItem('corvane.migrated_defaults_v2', 'true');
}

export function start_reads(): number {
	seed_storage();
	return median(
		times(20, () => {
			run_storage_migration(() => {});
			read_categories();
			read_clip_titles();
			read_clip_stickers();
			read_timer_sticker_backup();
			read_clip_priority_order();
			read_paused_timers();
			read_theme('dashboard');
			read_tour_completed('dashboard');
		})
	);
}

export function ordering(): number {
	const clips = Array.from({ length: 10000 }, (_, i) => ({ id: 10000 - i, pinned: i % 97 === 0 }));
	const ids = clips.map((c) => c.id);
	const stored = [...ids];
	for (let i = stored.length - 1; i > 0; i--) {
		const j = (i * 7919) % (i + 1);
		[stored[i], stored[j]] = [stored[j], stored[i]];
	}
	return median(times(20, () => sort_clips(clips, order_positions(ids, stored))));
}

export function texts(): { relative_time: number; parse_color: number } {
	const now = Date.now();
	const dates = Array.from({ length: 2000 }, (_, i) =>
		new Date(now - i * 97_000).toISOString().slice(0, 19).replace('T', ' ')
	);
	const colors = Array.from({ length: 2000 }, (_, i) =>
		[`#${(i * 2654435761 >>> 8).toString(16).padStart(6, '0').slice(0, 6)}`, `rgba(${i % 256}, 10, 20, 0.5)`, `hsl(${i}, 50%, 40%)`, 'not a colour'][i % 4]
	);
	return {
		relative_time: median(times(20, () => dates.forEach((d) => relative_time(d, now)))),
		parse_color: median(times(20, () => colors.forEach((c) => parse_color(c))))
	};
}

export async function lazy_images(): Promise<{ calls: number; painted_ms: number; dom_ms: number }> {
	install_shim();
	const results: { calls: number; painted: number; dom: number }[] = [];
	const pictures = Array.from({ length: 50 }, (_, i) => png(i, 64));
	answer_for = (id) => pictures[id % 50];
	for (let run = 0; run < 5; run++) {
		forget_all_clip_contents();
		calls = 0;
		const host = document.body.appendChild(document.createElement('div'));
		const views = Array.from({ length: 200 }, (_, i) =>
			mount(LazyClipImage, { target: host, props: { clipId: 1000 * run + (i % 50), text: '__corvane_image__:100' } })
		);
		flushSync();
		const deadline = performance.now() + 30_000;
		let dom = 0;
		for (;;) {
			const imgs = [...host.querySelectorAll('img')];
			if (imgs.length === 200) {
				dom = performance.now() - last_answer;
				await Promise.all(imgs.map((img) => img.decode().catch(() => {})));
				break;
			}
			if (performance.now() > deadline)
				throw new Error(`${imgs.length} images, ${host.querySelectorAll(".image-fallback").length} fallbacks, ${host.querySelectorAll(".loading").length} loading, ${calls} calls`);
			await sleep(0);
		}
		await frame();
		results.push({ calls, painted: performance.now() - last_answer, dom });
		views.forEach((v) => unmount(v));
		host.remove();
	}
	return {
		calls: results[0].calls,
		painted_ms: median(results.map((r) => r.painted)),
		dom_ms: median(results.map((r) => r.dom))
	};
}

export async function frames(): Promise<{ p95_ms: number; frames: number; requests_after_stop: number }> {
	let requests = 0;
	const real_raf = window.requestAnimationFrame.bind(window);
	window.requestAnimationFrame = (cb) => {
		requests++;
		return real_raf(cb);
	};
	const host = document.body.appendChild(document.createElement('div'));
	let total = 1000;
	const counter = mount(ClipCounter, { target: host, props: { get total() { return total; } } as { total: number } });
	const card = document.body.appendChild(document.createElement('div'));
	Object.assign(card.style, { position: 'fixed', left: '0', top: '0', width: '200px', height: '120px', background: '#ccc' });
	const lifter = DragLifter(card, { x: 100, y: 100, originX: 50, originY: 20 });
	const tick = setInterval(() => (total += 1), 100);
	const gaps: number[] = [];
	let last = performance.now();
	let sampling = true;
	const sample = (t: number) => {
		gaps.push(t - last);
		last = t;
		if (sampling) real_raf(sample);
	};
	real_raf(sample);
	const t0 = performance.now();
	while (performance.now() - t0 < 10_000) {
		const t = (performance.now() - t0) / 1000;
		lifter.moveTo(300 + 200 * Math.sin(t * 3), 200 + 50 * Math.cos(t * 2));
		await sleep(16);
	}
	sampling = false;
	clearInterval(tick);
	await sleep(1000);
	requests = 0;
	await sleep(1000);
	const after = requests;
	lifter.destroy();
	unmount(counter);
	host.remove();
	window.requestAnimationFrame = real_raf;
	return { p95_ms: pct(gaps.slice(1), 0.95), frames: gaps.length, requests_after_stop: after };
}

export async function churn(): Promise<void> {
	install_shim();
	const host = document.body.appendChild(document.createElement('div'));
	const buttons = Array.from({ length: 1000 }, (_, i) => {
		const b = host.appendChild(document.createElement('button'));
		b.textContent = `b${i}`;
		return { b, tip: Tooltip(b, `Tooltip number ${i}`) };
	});
	buttons.forEach(({ b }) => b.dispatchEvent(new Event('pointerenter')));
	await sleep(400);
	buttons.forEach(({ tip }) => tip.destroy());
	host.replaceChildren();
	const big = Array.from({ length: 10 }, (_, i) => png(i + 1, 600, true)); // about 1 MB each
	for (let batch = 0; batch < 10; batch++) {
		forget_all_clip_contents();
		// each id gets its own copy of the text, as separate clips would
		answer_for = (id) => big[id % 10].slice(0, -8) + String(id).padStart(8, 'A');
		const views = Array.from({ length: 50 }, (_, i) =>
			mount(LazyClipImage, { target: host, props: { clipId: batch * 50 + i, text: '__corvane_image__:1' } })
		);
		flushSync();
		while (host.querySelectorAll('img, .image-fallback:not(.loading)').length < 50) await sleep(10);
		views.forEach((v) => unmount(v));
		prune_clip_contents([]);
	}
	host.remove();
	answer_for = () => '';
}


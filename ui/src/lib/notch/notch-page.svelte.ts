// The notch island's state: which form the island takes (its phase), the
// data it shows, and the native events and commands behind them. Dormant on
// this platform until metrics arrive, but it still fetches and listens.

import { invoke, listen, type UnlistenFn } from '$lib/platform';
import {
	FALLBACK_SPACE_COLOR,
	read_category_colors,
	read_custom_categories,
	type ThemeState
} from '$lib/state';
import { shortcut_label, parse_color } from '$lib/text';
import { is_image_src } from '$lib/clips';
import type { Mode, NotchMetrics, Phase } from './island-shape';
import { panel_cards, type NotchRecent, type NotchTimer } from './panel-cards';
import { next_cars, type Car } from './queue-cars';

export interface NotchSnapshot {
	recents: NotchRecent[];
	total: number;
	today: number;
	universalPaste: boolean;
	paused: boolean;
}

export interface CopyNotice {
	id: number;
	category: string;
	preview: string;
	thumb: string;
}

export const COPY_HOLD_MS = 2100;
export const TRAIN_HOLD_MS = 2600;
export const EARS_HOLD_MS = 5000;
export const PEEK_HOLD_MS = 2800;
export const PEEK_EXPIRED_HOLD_MS = 1900;
export const QUEUE_APPLY_DELAY_MS = 300;
export const COPY_WAIT_MS = 280;
export const TICK_MS = 500;
const MAX_THUMBS = 64;

export const CATEGORY_LOOK: Record<string, { label: string; color: string }> = {
	text: { label: 'Text', color: '#ff6b7c' },
	code: { label: 'Code', color: '#a452c5' },
	link: { label: 'Link', color: '#2f96e8' },
	email: { label: 'Email', color: '#49bd73' },
	number: { label: 'Number', color: '#73bde8' },
	image: { label: 'Image', color: '#badd3c' },
	color: { label: 'Color', color: '#e84393' }
};

const is_object = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null;
const num = (v: unknown, fallback = 0) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);
const text = (v: unknown) => (typeof v === 'string' ? v : '');

function as_metrics(v: unknown): NotchMetrics | null {
	if (!is_object(v)) return null;
	const keys = ['notchW', 'notchH', 'winW', 'winH', 'panelW', 'panelH'] as const;
	if (!keys.every((k) => typeof v[k] === 'number' && Number.isFinite(v[k]))) return null;
	return Object.fromEntries(keys.map((k) => [k, v[k]])) as unknown as NotchMetrics;
}

function as_timer(v: unknown): NotchTimer | null {
	if (!is_object(v) || typeof v.id !== 'number') return null;
	return {
		id: v.id,
		category: text(v.category),
		preview: text(v.preview),
		expiresAt: num(v.expiresAt),
		position: num(v.position)
	};
}

function as_recent(v: unknown): NotchRecent | null {
	if (!is_object(v) || typeof v.id !== 'number') return null;
	return {
		id: v.id,
		category: text(v.category),
		preview: text(v.preview),
		pinned: v.pinned === true,
		position: num(v.position)
	};
}

function as_snapshot(v: unknown): NotchSnapshot | null {
	if (!is_object(v)) return null;
	const recents = Array.isArray(v.recents) ? v.recents.map(as_recent).filter((r) => r !== null) : [];
	return {
		recents: recents.slice(0, 4),
		total: num(v.total),
		today: num(v.today),
		universalPaste: v.universalPaste === true,
		paused: v.paused === true
	};
}

/** `theme` is the route's, which follows the store and the other windows. */
export function create_notch_page(theme: ThemeState) {
	let metrics = $state<NotchMetrics | null>(null);
	let snapshot = $state<NotchSnapshot | null>(null);
	let timers = $state<NotchTimer[]>([]);
	let phase = $state<Phase>('idle');
	let hovering = $state(false);
	let peek = $state<{ timer: NotchTimer; expired: boolean } | null>(null);
	let lastCopy = $state<CopyNotice | null>(null);
	let cars = $state<Car[]>([]);
	let queueLen = $state(0);
	let queueOn = $state(false);
	let rolling = $state(false);
	let coupling = $state(false);
	let puffs = $state(false);
	let shortcutText = $state('');
	let thumbs = $state<Record<number, string>>({});
	let colours = $state<Record<string, string>>({});
	let customLabels = $state<Record<string, string>>({});
	let hot = $state<string | null>(null);
	let glide = $state({ x: 0, width: 0, on: false });
	let justCopied = $state<number | null>(null);
	let clock = $state(Date.now());

	const records = new Map<number, { expiresAt: number; total: number }>();
	const expiring = new Set<number>();
	let phaseTimers: ReturnType<typeof setTimeout>[] = [];
	const otherTimers = new Set<ReturnType<typeof setTimeout>>();
	let copyWait: ReturnType<typeof setTimeout> | undefined;
	let applyWait: ReturnType<typeof setTimeout> | undefined;
	let lastGrowth = 0;
	let lastAnswerLen = 0;
	let pendingQueue: { items: string[]; len: number } | null = null;
	let carKey = 0;
	let queueRunning = false;
	let queueAgain = false;
	let queueAgainAnnounce = false;

	// ---- storage -------------------------------------------------------

	function read_storage(): void {
		try {
			const stored = read_category_colors('throw') ?? {};
			const custom = read_custom_categories('throw') ?? [];
			const labels: Record<string, string> = {};
			const merged = { ...stored };
			for (const space of custom) {
				labels[space.id] = space.label;
				if (!(space.id in merged) && space.dot) merged[space.id] = space.dot;
			}
			colours = merged;
			customLabels = labels;
		} catch {
			// unreadable: the earlier colours and labels stay
		}
	}

	const label_of = (category: string) =>
		customLabels[category] ?? CATEGORY_LOOK[category]?.label ?? 'Text';
	const colour_of = (category: string) =>
		colours[category] ?? CATEGORY_LOOK[category]?.color ?? FALLBACK_SPACE_COLOR;

	/** The colour an item is drawn with: its own for a colour clip, else its category's. */
	function tone_of(item: { category: string; preview: string }): string {
		if (item.category === 'color') {
			const parsed = parse_color(item.preview);
			if (parsed) return parsed.hex.slice(0, 7);
		}
		return colour_of(item.category);
	}

	function keep_thumb(id: number, src: unknown): void {
		if (typeof src !== 'string' || !is_image_src(src)) return;
		const next = { ...thumbs };
		delete next[id];
		next[id] = src;
		const ids = Object.keys(next);
		// Insertion order: the oldest go first.
		for (const old of ids.slice(0, Math.max(0, ids.length - MAX_THUMBS))) delete next[Number(old)];
		thumbs = next;
	}

	// ---- phases --------------------------------------------------------

	function cancel_phase_timers(): void {
		phaseTimers.forEach(clearTimeout);
		phaseTimers = [];
	}

	function set_phase(next: Phase): void {
		cancel_phase_timers();
		phase = next;
	}

	function later(ms: number, run: () => void): void {
		phaseTimers.push(setTimeout(run, ms));
	}

	function after(ms: number, run: () => void): void {
		const id = setTimeout(() => {
			otherTimers.delete(id);
			run();
		}, ms);
		otherTimers.add(id);
	}

	function dot_sequence(): void {
		set_phase('dot');
		later(700, () => {
			set_phase('tuck');
			later(300, () => set_phase('idle'));
		});
	}

	function retract(): void {
		if (timers.length > 0) {
			set_phase('idle');
			return;
		}
		set_phase('retract');
		later(460, () => set_phase('idle'));
	}

	function show_peek(timer: NotchTimer, expired: boolean): void {
		read_storage();
		peek = { timer, expired };
		set_phase('peek');
		if (expired) later(PEEK_EXPIRED_HOLD_MS, dot_sequence);
		else later(PEEK_HOLD_MS, retract);
	}

	function show_train(): void {
		peek = null;
		set_phase('train');
		later(TRAIN_HOLD_MS, () => {
			if (queueLen > 0) {
				set_phase('ears');
				later(EARS_HOLD_MS, retract);
			} else dot_sequence();
		});
	}

	function announce_copy(notice: CopyNotice): void {
		read_storage();
		peek = null;
		lastCopy = notice;
		if (notice.thumb) keep_thumb(notice.id, notice.thumb);
		set_phase('copy');
		later(COPY_HOLD_MS, dot_sequence);
	}

	function on_copy(payload: unknown): void {
		if (hovering || !is_object(payload) || typeof payload.id !== 'number') return;
		const notice: CopyNotice = {
			id: payload.id,
			category: text(payload.category),
			preview: text(payload.preview),
			thumb: text(payload.thumb)
		};
		if (copyWait !== undefined) clearTimeout(copyWait);
		copyWait = undefined;
		if (queueOn && notice.category !== 'image') {
			// A copy that fed the queue is shown as the train, not as a copy.
			const arrived = Date.now();
			copyWait = setTimeout(() => {
				copyWait = undefined;
				if (lastGrowth >= arrived - 150 || hovering) return;
				announce_copy(notice);
			}, COPY_WAIT_MS);
		} else announce_copy(notice);
	}

	// ---- timers --------------------------------------------------------

	async function fetch_timers(announce: boolean): Promise<void> {
		let answer: unknown;
		try {
			answer = await invoke('get_notch_timers');
		} catch {
			return;
		}
		const list = (Array.isArray(answer) ? answer : []).map(as_timer).filter((t) => t !== null);
		const now = Date.now();
		const fresh: NotchTimer[] = [];
		const seen = new Set<number>();
		for (const t of list) {
			seen.add(t.id);
			const rec = records.get(t.id);
			if (!rec || rec.expiresAt !== t.expiresAt) {
				records.set(t.id, { expiresAt: t.expiresAt, total: Math.max(1, t.expiresAt - now / 1000) });
				fresh.push(t);
			}
		}
		for (const id of [...records.keys()]) if (!seen.has(id)) records.delete(id);
		const before = timers.length;
		clock = now;
		timers = list;
		if (hovering) return;
		if (announce && fresh.length > 0) show_peek(fresh[0], false);
		else if (before > 0 && list.length === 0 && phase === 'idle') retract();
	}

	function tick(): void {
		if (!hovering && timers.length === 0) return;
		const now = Date.now();
		clock = now;
		const first = timers[0];
		if (!first || first.expiresAt * 1000 > now || expiring.has(first.id)) return;
		expiring.add(first.id);
		timers = timers.slice(1);
		if (!hovering) show_peek(first, true);
		after(400, () => {
			expiring.delete(first.id);
			void fetch_timers(false);
		});
	}

	// ---- queue ---------------------------------------------------------

	function pulse(flag: 'rolling' | 'coupling' | 'puffs', ms: number): void {
		if (flag === 'rolling') rolling = true;
		else if (flag === 'coupling') coupling = true;
		else puffs = true;
		after(ms, () => {
			if (flag === 'rolling') rolling = false;
			else if (flag === 'coupling') coupling = false;
			else puffs = false;
		});
	}

	function apply_queue(): void {
		const record = pendingQueue;
		if (!record) return;
		cars = next_cars(cars, record.items, () => ++carKey);
		const before = queueLen;
		queueLen = record.len;
		if (before !== record.len && mode === 'train') {
			pulse('rolling', 760);
			if (record.len < before) pulse('puffs', 1100);
			else pulse('coupling', 620);
		}
	}

	function apply_soon(): void {
		if (applyWait !== undefined) return;
		applyWait = setTimeout(() => {
			applyWait = undefined;
			apply_queue();
		}, QUEUE_APPLY_DELAY_MS);
	}

	function take_queue(answer: unknown, announce: boolean): void {
		const record = is_object(answer) ? answer : {};
		const items = Array.isArray(record.items) ? record.items.filter((i) => typeof i === 'string') : [];
		const len = num(record.len, items.length);
		if (len > lastAnswerLen) lastGrowth = Date.now();
		lastAnswerLen = len;
		pendingQueue = { items: items.slice(0, 8), len };
		const changed = len !== queueLen;
		const cleared = len === 0 && queueLen > 1;
		if (!announce || hovering || !changed || cleared) {
			apply_queue();
			if (announce && !hovering && cleared && (phase === 'train' || phase === 'ears')) retract();
			return;
		}
		const wasTrain = phase === 'train';
		show_train();
		if (wasTrain && applyWait === undefined) apply_queue();
		else apply_soon();
	}

	/** One fetch at a time; a request meanwhile asks the running one to go again. */
	async function fetch_queue(announce: boolean): Promise<void> {
		if (queueRunning) {
			queueAgain = true;
			queueAgainAnnounce ||= announce;
			return;
		}
		queueRunning = true;
		let current = announce;
		try {
			for (;;) {
				let answer: unknown;
				try {
					answer = await invoke('get_notch_queue');
				} catch {
					return;
				}
				take_queue(answer, current);
				if (!queueAgain) return;
				current = queueAgainAnnounce;
				queueAgain = false;
				queueAgainAnnounce = false;
			}
		} finally {
			queueRunning = false;
			queueAgain = false;
			queueAgainAnnounce = false;
		}
	}

	// ---- hover and panel -----------------------------------------------

	async function panel_load(): Promise<void> {
		read_storage();
		try {
			const answer = as_snapshot(await invoke('get_notch_snapshot'));
			if (!answer) return;
			snapshot = answer;
		} catch {
			return;
		}
		void fetch_queue(false);
		await fetch_timers(false);
		for (const card of cards) {
			if (card.category !== 'image' || thumbs[card.id]) continue;
			invoke('get_notch_thumb', { id: card.id })
				.then((src) => src !== null && keep_thumb(card.id, src))
				.catch(() => {});
		}
	}

	function on_hover(value: unknown): void {
		if (typeof value !== 'boolean' || value === hovering) return;
		hovering = value;
		if (value) {
			set_phase('idle');
			void panel_load();
		} else {
			hot = null;
			glide = { ...glide, on: false };
			retract();
		}
	}

	function on_pointer(point: unknown, doc: Document = document): void {
		if (!Array.isArray(point) || typeof point[0] !== 'number' || typeof point[1] !== 'number') return;
		const [x, y] = point;
		const el = doc.elementFromPoint(x, y)?.closest<HTMLElement>('[data-hot]') ?? null;
		hot = el?.dataset.hot ?? null;
		if (el?.classList.contains('seg')) glide = { x: el.offsetLeft + 3, width: el.offsetWidth - 6, on: true };
		else if (glide.on) glide = { ...glide, on: false };
		if (el) {
			const box = el.getBoundingClientRect();
			el.style.setProperty('--mx', `${x - box.left}px`);
			el.style.setProperty('--my', `${y - box.top}px`);
		}
	}

	// ---- panel actions -------------------------------------------------

	const restore_focus = () => invoke('notch_restore_focus').catch(() => {});

	async function copy_card(id: number): Promise<void> {
		justCopied = id;
		after(1300, () => {
			if (justCopied === id) justCopied = null;
		});
		try {
			await invoke('notch_copy_clip', { id });
		} catch (error) {
			if (justCopied === id) justCopied = null;
			console.error('Failed to copy clip:', error);
		}
		await restore_focus();
	}

	async function toggle_queue(): Promise<void> {
		if (!snapshot) return;
		const enable = !snapshot.universalPaste;
		try {
			await invoke('set_universal_paste', { enable });
			if (snapshot) snapshot.universalPaste = enable;
		} catch (error) {
			console.error('Failed to switch Universal Paste:', error);
		}
		await restore_focus();
	}

	async function toggle_capture(): Promise<void> {
		if (!snapshot) return;
		try {
			const paused = await invoke<unknown>('set_clipboard_paused', { paused: !snapshot.paused });
			if (snapshot && typeof paused === 'boolean') snapshot.paused = paused;
		} catch (error) {
			console.error('Failed to switch capture:', error);
		}
		await restore_focus();
	}

	const open = (target: 'dashboard' | 'settings') => invoke('notch_open', { target }).catch(() => {});

	// ---- derived -------------------------------------------------------

	const mode = $derived<Mode>(hovering ? 'panel' : phase === 'idle' && timers.length > 0 ? 'live' : phase);
	const cards = $derived(snapshot ? panel_cards(snapshot.recents, timers) : []);
	const tone = $derived.by(() => {
		if (mode === 'train') return cars[0] ? tone_of({ category: cars[0].category, preview: cars[0].text }) : FALLBACK_SPACE_COLOR;
		if (mode === 'live' && timers[0]) return tone_of(timers[0]);
		if (peek && (mode === 'peek' || mode === 'dot' || mode === 'tuck')) return tone_of(peek.timer);
		if (lastCopy) return tone_of(lastCopy);
		return FALLBACK_SPACE_COLOR;
	});

	// ---- mount ---------------------------------------------------------

	function mount(): () => void {
		read_storage();
		const ticker = setInterval(tick, TICK_MS);
		const on_storage = () => read_storage();
		window.addEventListener('storage', on_storage);
		invoke('get_notch_metrics')
			.then((m) => (metrics = as_metrics(m) ?? metrics))
			.catch(() => {});
		invoke('get_paste_queue_shortcut')
			.then((s) => (shortcutText = typeof s === 'string' ? s : ''))
			.catch(() => {});
		void fetch_queue(false);
		void fetch_timers(false);
		invoke('get_universal_paste')
			.then((on) => typeof on === 'boolean' && (queueOn = on))
			.catch(() => {});

		let stopped = false;
		const offs: UnlistenFn[] = [];
		const on = (event: string, handler: (payload: unknown) => void) =>
			listen(event, (e) => handler(e.payload))
				.then((off) => (stopped ? off() : offs.push(off)))
				.catch(() => {});
		on('notch-metrics', (p) => (metrics = as_metrics(p) ?? metrics));
		on('notch-copy', on_copy);
		on('notch-hover', on_hover);
		on('notch-pointer', (p) => on_pointer(p));
		on('queue-updated', () => void fetch_queue(true));
		on('queue-empty', () => !hovering && show_train());
		on('clips-changed', () => {
			void fetch_timers(true);
			if (hovering) void panel_load();
		});
		on('paste-queue-shortcut-changed', (p) => {
			const s = is_object(p) ? p.shortcut : undefined;
			if (typeof s === 'string' && s) shortcutText = s;
		});
		on('universal-paste-changed', (p) => {
			const enabled = is_object(p) ? p.enabled : undefined;
			if (typeof enabled !== 'boolean') return;
			queueOn = enabled;
			if (snapshot) snapshot.universalPaste = enabled;
		});
		on('clipboard-paused-changed', (p) => {
			const paused = is_object(p) ? p.paused : undefined;
			if (typeof paused === 'boolean' && snapshot) snapshot.paused = paused;
		});

		return () => {
			stopped = true;
			offs.forEach((off) => off());
			clearInterval(ticker);
			window.removeEventListener('storage', on_storage);
			cancel_phase_timers();
			otherTimers.forEach(clearTimeout);
			otherTimers.clear();
			if (copyWait !== undefined) clearTimeout(copyWait);
			if (applyWait !== undefined) clearTimeout(applyWait);
		};
	}

	return {
		get metrics() {
			return metrics;
		},
		get snapshot() {
			return snapshot;
		},
		get timers() {
			return timers;
		},
		get phase() {
			return phase;
		},
		get mode() {
			return mode;
		},
		get hovering() {
			return hovering;
		},
		get peek() {
			return peek;
		},
		get lastCopy() {
			return lastCopy;
		},
		get cars() {
			return cars;
		},
		get queueLen() {
			return queueLen;
		},
		get queueOn() {
			return queueOn;
		},
		get rolling() {
			return rolling;
		},
		get coupling() {
			return coupling;
		},
		get puffs() {
			return puffs;
		},
		get shortcutLabel() {
			return shortcutText ? shortcut_label(shortcutText) : '';
		},
		get thumbs() {
			return thumbs;
		},
		get theme() {
			return theme.theme;
		},
		get hot() {
			return hot;
		},
		get glide() {
			return glide;
		},
		get justCopied() {
			return justCopied;
		},
		get clock() {
			return clock;
		},
		get cards() {
			return cards;
		},
		get tone() {
			return tone;
		},
		records,
		label_of,
		tone_of,
		mount,
		on_pointer,
		copy_card,
		toggle_queue,
		toggle_capture,
		open
	};
}

export type NotchPage = ReturnType<typeof create_notch_page>;

// The notch island's state: which form the island takes (its phase), the
// data it shows, and the native events and commands behind them. Dormant on
// this platform until metrics arrive, but it still fetches and listens.

import { EVENTS, invoke, listen, type UnlistenFn } from '$lib/platform';
import { FALLBACK_SPACE_COLOR, read_category_colors, read_custom_categories, type ThemeState } from '$lib/state';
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

const restore_focus = () => invoke('notch_restore_focus').catch(() => {});

/** `theme` is the route's, which follows the store and the other windows. */
export class NotchPage {
	metrics = $state<NotchMetrics | null>(null);
	snapshot = $state<NotchSnapshot | null>(null);
	timers = $state<NotchTimer[]>([]);
	phase = $state<Phase>('idle');
	hovering = $state(false);
	peek = $state<{ timer: NotchTimer; expired: boolean } | null>(null);
	lastCopy = $state<CopyNotice | null>(null);
	cars = $state<Car[]>([]);
	queueLen = $state(0);
	queueOn = $state(false);
	rolling = $state(false);
	coupling = $state(false);
	puffs = $state(false);
	shortcutText = $state('');
	thumbs = $state<Record<number, string>>({});
	colours = $state<Record<string, string>>({});
	customLabels = $state<Record<string, string>>({});
	hot = $state<string | null>(null);
	glide = $state({ x: 0, width: 0, on: false });
	justCopied = $state<number | null>(null);
	clock = $state(Date.now());

	/** Each timer's expiry as first seen and the life it then had, in seconds. */
	readonly records = new Map<number, { expiresAt: number; total: number }>();

	mode = $derived<Mode>(
		this.hovering ? 'panel' : this.phase === 'idle' && this.timers.length > 0 ? 'live' : this.phase
	);
	cards = $derived(this.snapshot ? panel_cards(this.snapshot.recents, this.timers) : []);
	tone = $derived.by(() => {
		const { mode, cars, timers, peek, lastCopy } = this;
		if (mode === 'train')
			return cars[0] ? this.tone_of({ category: cars[0].category, preview: cars[0].text }) : FALLBACK_SPACE_COLOR;
		if (mode === 'live' && timers[0]) return this.tone_of(timers[0]);
		if (peek && (mode === 'peek' || mode === 'dot' || mode === 'tuck')) return this.tone_of(peek.timer);
		if (lastCopy) return this.tone_of(lastCopy);
		return FALLBACK_SPACE_COLOR;
	});
	shortcutLabel = $derived(this.shortcutText ? shortcut_label(this.shortcutText) : '');
	theme = $derived.by(() => this.#theme.theme);

	#theme: ThemeState;
	#expiring = new Set<number>();
	#phaseTimers: ReturnType<typeof setTimeout>[] = [];
	#otherTimers = new Set<ReturnType<typeof setTimeout>>();
	#copyWait: ReturnType<typeof setTimeout> | undefined;
	#applyWait: ReturnType<typeof setTimeout> | undefined;
	#lastGrowth = 0;
	#lastAnswerLen = 0;
	#pendingQueue: { items: string[]; len: number } | null = null;
	#carKey = 0;
	#queueRunning = false;
	#queueAgain = false;
	#queueAgainAnnounce = false;

	constructor(theme: ThemeState) {
		this.#theme = theme;
	}

	// ---- storage -------------------------------------------------------

	#read_storage(): void {
		try {
			const stored = read_category_colors('throw') ?? {};
			const custom = read_custom_categories('throw') ?? [];
			const labels: Record<string, string> = {};
			const merged = { ...stored };
			for (const space of custom) {
				labels[space.id] = space.label;
				if (!(space.id in merged) && space.dot) merged[space.id] = space.dot;
			}
			this.colours = merged;
			this.customLabels = labels;
		} catch {
			// unreadable: the earlier colours and labels stay
		}
	}

	label_of(category: string): string {
		return this.customLabels[category] ?? CATEGORY_LOOK[category]?.label ?? 'Text';
	}

	#colour_of(category: string): string {
		return this.colours[category] ?? CATEGORY_LOOK[category]?.color ?? FALLBACK_SPACE_COLOR;
	}

	/** The colour an item is drawn with: its own for a colour clip, else its category's. */
	tone_of(item: { category: string; preview: string }): string {
		if (item.category === 'color') {
			const parsed = parse_color(item.preview);
			if (parsed) return parsed.hex.slice(0, 7);
		}
		return this.#colour_of(item.category);
	}

	#keep_thumb(id: number, src: unknown): void {
		if (typeof src !== 'string' || !is_image_src(src)) return;
		const next = { ...this.thumbs };
		delete next[id];
		next[id] = src;
		const ids = Object.keys(next);
		// Insertion order: the oldest go first.
		for (const old of ids.slice(0, Math.max(0, ids.length - MAX_THUMBS))) delete next[Number(old)];
		this.thumbs = next;
	}

	// ---- phases --------------------------------------------------------

	#cancel_phase_timers(): void {
		this.#phaseTimers.forEach(clearTimeout);
		this.#phaseTimers = [];
	}

	#set_phase(next: Phase): void {
		this.#cancel_phase_timers();
		this.phase = next;
	}

	#later(ms: number, run: () => void): void {
		this.#phaseTimers.push(setTimeout(run, ms));
	}

	#after(ms: number, run: () => void): void {
		const id = setTimeout(() => {
			this.#otherTimers.delete(id);
			run();
		}, ms);
		this.#otherTimers.add(id);
	}

	#dot_sequence(): void {
		this.#set_phase('dot');
		this.#later(700, () => {
			this.#set_phase('tuck');
			this.#later(300, () => this.#set_phase('idle'));
		});
	}

	#retract(): void {
		if (this.timers.length > 0) {
			this.#set_phase('idle');
			return;
		}
		this.#set_phase('retract');
		this.#later(460, () => this.#set_phase('idle'));
	}

	#show_peek(timer: NotchTimer, expired: boolean): void {
		this.#read_storage();
		this.peek = { timer, expired };
		this.#set_phase('peek');
		if (expired) this.#later(PEEK_EXPIRED_HOLD_MS, () => this.#dot_sequence());
		else this.#later(PEEK_HOLD_MS, () => this.#retract());
	}

	#show_train(): void {
		this.peek = null;
		this.#set_phase('train');
		this.#later(TRAIN_HOLD_MS, () => {
			if (this.queueLen > 0) {
				this.#set_phase('ears');
				this.#later(EARS_HOLD_MS, () => this.#retract());
			} else this.#dot_sequence();
		});
	}

	#announce_copy(notice: CopyNotice): void {
		this.#read_storage();
		this.peek = null;
		this.lastCopy = notice;
		if (notice.thumb) this.#keep_thumb(notice.id, notice.thumb);
		this.#set_phase('copy');
		this.#later(COPY_HOLD_MS, () => this.#dot_sequence());
	}

	#on_copy(payload: unknown): void {
		if (this.hovering || !is_object(payload) || typeof payload.id !== 'number') return;
		const notice: CopyNotice = {
			id: payload.id,
			category: text(payload.category),
			preview: text(payload.preview),
			thumb: text(payload.thumb)
		};
		if (this.#copyWait !== undefined) clearTimeout(this.#copyWait);
		this.#copyWait = undefined;
		if (this.queueOn && notice.category !== 'image') {
			// A copy that fed the queue is shown as the train, not as a copy.
			const arrived = Date.now();
			this.#copyWait = setTimeout(() => {
				this.#copyWait = undefined;
				if (this.#lastGrowth >= arrived - 150 || this.hovering) return;
				this.#announce_copy(notice);
			}, COPY_WAIT_MS);
		} else this.#announce_copy(notice);
	}

	// ---- timers --------------------------------------------------------

	async #fetch_timers(announce: boolean): Promise<void> {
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
			const rec = this.records.get(t.id);
			if (!rec || rec.expiresAt !== t.expiresAt) {
				this.records.set(t.id, {
					expiresAt: t.expiresAt,
					total: Math.max(1, t.expiresAt - now / 1000)
				});
				fresh.push(t);
			}
		}
		for (const id of [...this.records.keys()]) if (!seen.has(id)) this.records.delete(id);
		const before = this.timers.length;
		this.clock = now;
		this.timers = list;
		if (this.hovering) return;
		if (announce && fresh.length > 0) this.#show_peek(fresh[0], false);
		else if (before > 0 && list.length === 0 && this.phase === 'idle') this.#retract();
	}

	#tick(): void {
		if (!this.hovering && this.timers.length === 0) return;
		const now = Date.now();
		this.clock = now;
		const first = this.timers[0];
		if (!first || first.expiresAt * 1000 > now || this.#expiring.has(first.id)) return;
		this.#expiring.add(first.id);
		this.timers = this.timers.slice(1);
		if (!this.hovering) this.#show_peek(first, true);
		this.#after(400, () => {
			this.#expiring.delete(first.id);
			void this.#fetch_timers(false);
		});
	}

	// ---- queue ---------------------------------------------------------

	#pulse(flag: 'rolling' | 'coupling' | 'puffs', ms: number): void {
		this[flag] = true;
		this.#after(ms, () => (this[flag] = false));
	}

	#apply_queue(): void {
		const record = this.#pendingQueue;
		if (!record) return;
		this.cars = next_cars(this.cars, record.items, () => ++this.#carKey);
		const before = this.queueLen;
		this.queueLen = record.len;
		if (before !== record.len && this.mode === 'train') {
			this.#pulse('rolling', 760);
			if (record.len < before) this.#pulse('puffs', 1100);
			else this.#pulse('coupling', 620);
		}
	}

	#apply_soon(): void {
		if (this.#applyWait !== undefined) return;
		this.#applyWait = setTimeout(() => {
			this.#applyWait = undefined;
			this.#apply_queue();
		}, QUEUE_APPLY_DELAY_MS);
	}

	#take_queue(answer: unknown, announce: boolean): void {
		const record = is_object(answer) ? answer : {};
		const items = Array.isArray(record.items) ? record.items.filter((i) => typeof i === 'string') : [];
		const len = num(record.len, items.length);
		if (len > this.#lastAnswerLen) this.#lastGrowth = Date.now();
		this.#lastAnswerLen = len;
		this.#pendingQueue = { items: items.slice(0, 8), len };
		const changed = len !== this.queueLen;
		const cleared = len === 0 && this.queueLen > 1;
		if (!announce || this.hovering || !changed || cleared) {
			this.#apply_queue();
			if (announce && !this.hovering && cleared && (this.phase === 'train' || this.phase === 'ears')) this.#retract();
			return;
		}
		const wasTrain = this.phase === 'train';
		this.#show_train();
		if (wasTrain && this.#applyWait === undefined) this.#apply_queue();
		else this.#apply_soon();
	}

	/** One fetch at a time; a request meanwhile asks the running one to go again. */
	async #fetch_queue(announce: boolean): Promise<void> {
		if (this.#queueRunning) {
			this.#queueAgain = true;
			this.#queueAgainAnnounce ||= announce;
			return;
		}
		this.#queueRunning = true;
		let current = announce;
		try {
			for (;;) {
				let answer: unknown;
				try {
					answer = await invoke('get_notch_queue');
				} catch {
					return;
				}
				this.#take_queue(answer, current);
				if (!this.#queueAgain) return;
				current = this.#queueAgainAnnounce;
				this.#queueAgain = false;
				this.#queueAgainAnnounce = false;
			}
		} finally {
			this.#queueRunning = false;
			this.#queueAgain = false;
			this.#queueAgainAnnounce = false;
		}
	}

	// ---- hover and panel -----------------------------------------------

	async #panel_load(): Promise<void> {
		this.#read_storage();
		try {
			const answer = as_snapshot(await invoke('get_notch_snapshot'));
			if (!answer) return;
			this.snapshot = answer;
		} catch {
			return;
		}
		void this.#fetch_queue(false);
		await this.#fetch_timers(false);
		for (const card of this.cards) {
			if (card.category !== 'image' || this.thumbs[card.id]) continue;
			invoke('get_notch_thumb', { id: card.id })
				.then((src) => src !== null && this.#keep_thumb(card.id, src))
				.catch(() => {});
		}
	}

	#on_hover(value: unknown): void {
		if (typeof value !== 'boolean' || value === this.hovering) return;
		this.hovering = value;
		if (value) {
			this.#set_phase('idle');
			void this.#panel_load();
		} else {
			this.hot = null;
			this.glide = { ...this.glide, on: false };
			this.#retract();
		}
	}

	on_pointer(point: unknown, doc: Document = document): void {
		if (!Array.isArray(point) || typeof point[0] !== 'number' || typeof point[1] !== 'number') return;
		const [x, y] = point;
		const el = doc.elementFromPoint(x, y)?.closest<HTMLElement>('[data-hot]') ?? null;
		this.hot = el?.dataset.hot ?? null;
		if (el?.classList.contains('seg')) this.glide = { x: el.offsetLeft + 3, width: el.offsetWidth - 6, on: true };
		else if (this.glide.on) this.glide = { ...this.glide, on: false };
		if (el) {
			const box = el.getBoundingClientRect();
			el.style.setProperty('--mx', `${x - box.left}px`);
			el.style.setProperty('--my', `${y - box.top}px`);
		}
	}

	// ---- panel actions -------------------------------------------------

	async copy_card(id: number): Promise<void> {
		this.justCopied = id;
		this.#after(1300, () => {
			if (this.justCopied === id) this.justCopied = null;
		});
		try {
			await invoke('notch_copy_clip', { id });
		} catch (error) {
			if (this.justCopied === id) this.justCopied = null;
			console.error('Failed to copy clip:', error);
		}
		await restore_focus();
	}

	async toggle_queue(): Promise<void> {
		if (!this.snapshot) return;
		const enable = !this.snapshot.universalPaste;
		try {
			await invoke('set_universal_paste', { enable });
			if (this.snapshot) this.snapshot.universalPaste = enable;
		} catch (error) {
			console.error('Failed to switch Universal Paste:', error);
		}
		await restore_focus();
	}

	async toggle_capture(): Promise<void> {
		if (!this.snapshot) return;
		try {
			const paused = await invoke<unknown>('set_clipboard_paused', { paused: !this.snapshot.paused });
			if (this.snapshot && typeof paused === 'boolean') this.snapshot.paused = paused;
		} catch (error) {
			console.error('Failed to switch capture:', error);
		}
		await restore_focus();
	}

	open(target: 'dashboard' | 'settings'): Promise<unknown> {
		return invoke('notch_open', { target }).catch(() => {});
	}

	// ---- mount ---------------------------------------------------------

	mount(): () => void {
		this.#read_storage();
		const ticker = setInterval(() => this.#tick(), TICK_MS);
		const on_storage = () => this.#read_storage();
		window.addEventListener('storage', on_storage);
		invoke('get_notch_metrics')
			.then((m) => (this.metrics = as_metrics(m) ?? this.metrics))
			.catch(() => {});
		invoke('get_paste_queue_shortcut')
			.then((s) => (this.shortcutText = typeof s === 'string' ? s : ''))
			.catch(() => {});
		void this.#fetch_queue(false);
		void this.#fetch_timers(false);
		invoke('get_universal_paste')
			.then((on) => typeof on === 'boolean' && (this.queueOn = on))
			.catch(() => {});

		let stopped = false;
		const offs: UnlistenFn[] = [];
		const on = (event: string, handler: (payload: unknown) => void) =>
			listen(event, (e) => handler(e.payload))
				.then((off) => (stopped ? off() : offs.push(off)))
				.catch(() => {});
		on(EVENTS.notchMetrics, (p) => (this.metrics = as_metrics(p) ?? this.metrics));
		on(EVENTS.notchCopy, (p) => this.#on_copy(p));
		on(EVENTS.notchHover, (p) => this.#on_hover(p));
		on(EVENTS.notchPointer, (p) => this.on_pointer(p));
		on(EVENTS.queueUpdated, () => void this.#fetch_queue(true));
		on(EVENTS.queueEmpty, () => !this.hovering && this.#show_train());
		on(EVENTS.clipsChanged, () => {
			void this.#fetch_timers(true);
			if (this.hovering) void this.#panel_load();
		});
		on(EVENTS.pasteQueueShortcutChanged, (p) => {
			const s = is_object(p) ? p.shortcut : undefined;
			if (typeof s === 'string' && s) this.shortcutText = s;
		});
		on(EVENTS.universalPasteChanged, (p) => {
			const enabled = is_object(p) ? p.enabled : undefined;
			if (typeof enabled !== 'boolean') return;
			this.queueOn = enabled;
			if (this.snapshot) this.snapshot.universalPaste = enabled;
		});
		on(EVENTS.clipboardPausedChanged, (p) => {
			const paused = is_object(p) ? p.paused : undefined;
			if (typeof paused === 'boolean' && this.snapshot) this.snapshot.paused = paused;
		});

		return () => {
			stopped = true;
			offs.forEach((off) => off());
			clearInterval(ticker);
			window.removeEventListener('storage', on_storage);
			this.#cancel_phase_timers();
			this.#otherTimers.forEach(clearTimeout);
			this.#otherTimers.clear();
			if (this.#copyWait !== undefined) clearTimeout(this.#copyWait);
			if (this.#applyWait !== undefined) clearTimeout(this.#applyWait);
		};
	}
}

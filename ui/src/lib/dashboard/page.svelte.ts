// The dashboard page: start-up in its fixed order, the native and storage
// events it follows, the page-wide keys, and the state of its overlays.

import { untrack } from 'svelte';
import { EVENTS, getCurrentWindow, getWindowByLabel, invoke, listen, pageWindow, type UnlistenFn } from '$lib/platform';
import {
	listen_settings_changed,
	on_storage_notice,
	read_tour_completed,
	send_settings_open,
	type SettingsMessage,
	type ThemeState
} from '$lib/state';
import { Board } from './board.svelte';
import { UpdateCheck } from './update.svelte';
import { download_file_name } from './card-look';
import { is_image_clip } from './filter';
import { is_image_src, load_clip_content } from './shared';
import { dial_open_minutes, timer_remaining } from './timers';
import { set_clip_timer_minutes } from './timer-actions';

export interface DownloadRecord {
	run: number;
	filename: string;
	thumb: string;
	from: { left: number; top: number; width: number; height: number } | null;
	phase: 'saving' | 'done' | 'error';
	path: string;
}

export interface PageHooks {
	/** Starts the onboarding tour at its first step. */
	start_tour?: () => void;
}

const STATS_DELAY_MS = 150;
const SWEEP_MS = 1000;
const RELATIVE_TIME_MS = 60_000;

export async function open_settings_window(): Promise<void> {
	try {
		await invoke('show_settings_window');
	} catch (error) {
		console.error('Failed to open settings window:', error);
		try {
			const settings = await getWindowByLabel('settings');
			if (!settings) throw 'no settings window';
			await settings.show();
			await settings.setFocus();
			await send_settings_open();
		} catch (inner) {
			console.error('Failed to show settings window:', inner);
		}
	}
}

/**
 * The page around the theme its route holds (the route has run the storage
 * migration and seeding before the page is created).
 */
export class DashboardPage {
	readonly board = new Board();
	readonly update = new UpdateCheck();
	readonly theme: ThemeState;

	stats = $state<{ total: number; today: number } | null>(null);
	maximized = $state(false);
	confirm_open = $state(false);
	dial_clip = $state<number | null>(null);
	dial_value = $state(5);
	move_picker = $state<number | null>(null);
	sticker_picker = $state<number | null>(null);
	editing_title = $state<number | null>(null);
	downloading = $state.raw<number[]>([]);
	download = $state<DownloadRecord | null>(null);

	readonly #hooks: PageHooks;
	readonly #win = getCurrentWindow();
	#download_run = 0;
	#stats_timer: ReturnType<typeof setTimeout> | undefined;

	constructor(theme: ThemeState, hooks: PageHooks = {}) {
		this.theme = theme;
		this.#hooks = hooks;
	}

	async load_stats(): Promise<void> {
		try {
			const [total, today] = await invoke<[number, number]>('get_clip_stats');
			this.stats = { total, today };
		} catch {
			this.stats = null;
		}
	}

	async download_clip_image(id: number): Promise<void> {
		const clip = this.board.find(id);
		if (!clip || this.downloading.includes(id)) return;
		this.downloading = [...this.downloading, id];
		const filename = download_file_name(this.board.title_of(clip), id);
		const img = pageWindow().document.querySelector<HTMLImageElement>(`[data-id="${id}"] img`);
		const box = img?.getBoundingClientRect();
		const run = ++this.#download_run;
		this.download = {
			run,
			filename,
			thumb: img && is_image_src(img.src) ? img.src : '',
			from: box ? { left: box.left, top: box.top, width: box.width, height: box.height } : null,
			phase: 'saving',
			path: ''
		};
		try {
			const content = await load_clip_content(id, clip.text);
			// The native side writes whatever a data URL carries: only pictures go to disk.
			if (!is_image_src(content)) throw new Error('not an image');
			const path = await invoke<string>('download_image', { content, filename });
			if (this.download?.run === run) this.download = { ...this.download, phase: 'done', path };
		} catch (error) {
			if (this.download?.run === run) this.download = { ...this.download, phase: 'error' };
			console.error('Failed to download image:', error);
		} finally {
			this.downloading = this.downloading.filter((d) => d !== id);
		}
	}

	open_dial(id: number): void {
		const clip = this.board.find(id);
		if (!clip) return;
		this.dial_value = dial_open_minutes(timer_remaining(clip, this.board.paused, Math.floor(Date.now() / 1000)));
		this.dial_clip = id;
		this.board.open_menu = null;
	}

	/** Closes the timer dial and gives the focus back to the card it was opened on. */
	close_dial(): void {
		const id = this.dial_clip;
		if (id === null) return;
		this.dial_clip = null;
		pageWindow().document.querySelector<HTMLElement>(`.clip-card[data-id="${id}"]`)?.focus({ preventScroll: true });
	}

	async save_dial(minutes: number): Promise<void> {
		const id = this.dial_clip;
		if (id === null) return;
		if (await set_clip_timer_minutes(this.board, id, minutes)) {
			if (this.editing_title === id) this.editing_title = null;
			this.close_dial();
		}
	}

	dismiss_download(): void {
		this.download = null;
	}

	async reveal(path: string): Promise<void> {
		try {
			await invoke('reveal_file', { path });
		} catch (error) {
			console.error('Failed to reveal file:', error);
		}
	}

	async clear_history(): Promise<void> {
		try {
			await invoke('clear_all_clips');
		} catch (error) {
			console.error('Failed to clear history:', error);
			return;
		}
		this.confirm_open = false;
		this.board.clear_entries();
		await this.board.load_clips();
	}

	toggle_theme(): void {
		this.theme.choose(this.theme.theme === 'dark' ? 'light' : 'dark');
	}

	async toggle_maximize(): Promise<void> {
		try {
			if (this.maximized) await this.#win.unmaximize();
			else await this.#win.maximize();
			this.maximized = !this.maximized;
		} catch (error) {
			console.error('Failed to toggle maximize:', error);
		}
	}

	async start_dragging(): Promise<void> {
		try {
			await this.#win.startDragging();
		} catch (error) {
			console.error('drag failed', error);
		}
	}

	minimize(): Promise<void> {
		return this.#win.minimize().catch((error) => console.error('Failed to minimize:', error));
	}

	close(): Promise<void> {
		return this.#win.close().catch((error) => console.error('Failed to close:', error));
	}

	/** Runs the start-up steps; answers the teardown. */
	mount(): () => void {
		const board = this.board;
		const hooks = this.#hooks;
		const offs: (() => void)[] = [];
		const pending: Promise<UnlistenFn | void>[] = [];
		const keep = (p: Promise<UnlistenFn>, what: string) =>
			pending.push(
				p.then(
					(off) => void offs.push(off),
					(error) => console.error(`Failed to listen for ${what}:`, error)
				)
			);

		void this.update.check();
		board.read_paused();
		let tour_timer: ReturnType<typeof setTimeout> | undefined;
		if (!read_tour_completed('dashboard')) tour_timer = setTimeout(() => hooks.start_tour?.(), 500);
		keep(listen_settings_changed(this.#on_message), 'settings changes');
		board.read_stored();
		board.spaces.read_all();
		void board.load_clips();
		void this.load_stats();
		// A hidden board does not follow the store: it notes that it is behind
		// and loads once it is shown, so copies made meanwhile draw nothing.
		const doc = pageWindow().document;
		let behind = false;
		const on_visibility = () => {
			if (doc.visibilityState !== 'visible') return;
			if (!behind) return board.refresh_times();
			behind = false;
			void board.load_clips();
			void this.load_stats();
		};
		doc.addEventListener('visibilitychange', on_visibility);
		keep(
			listen(EVENTS.clipsChanged, () => {
				if (doc.visibilityState === 'hidden') {
					behind = true;
					return;
				}
				board.schedule_clip_reload();
				this.#schedule_stats_reload();
			}),
			'clip changes'
		);
		offs.push(on_storage_notice((key) => board.storage_notice(key)));
		void this.#refresh_maximized();
		keep(
			this.#win.onResized(() => void this.#refresh_maximized()),
			'window resizes'
		);
		// The sweep runs while some clip counts down: a page without timers sets
		// no timer at all while it rests.
		const stop_sweep = $effect.root(() => {
			$effect(() => {
				if (!board.counting_down) return;
				untrack(() => board.refresh_clock());
				const sweep = setInterval(() => void board.expiry_sweep(), SWEEP_MS);
				return () => clearInterval(sweep);
			});
		});
		const relative = setInterval(() => doc.visibilityState !== 'hidden' && board.refresh_times(), RELATIVE_TIME_MS);
		const w = pageWindow();
		w.addEventListener('click', this.#on_click);
		w.addEventListener('keydown', this.#on_key, { capture: true });

		return () => {
			clearTimeout(tour_timer);
			stop_sweep();
			clearInterval(relative);
			clearTimeout(this.#stats_timer);
			doc.removeEventListener('visibilitychange', on_visibility);
			w.removeEventListener('click', this.#on_click);
			w.removeEventListener('keydown', this.#on_key, { capture: true });
			board.dispose();
			void Promise.allSettled(pending).then(() => offs.forEach((off) => off()));
		};
	}

	#schedule_stats_reload(): void {
		clearTimeout(this.#stats_timer);
		this.#stats_timer = setTimeout(() => void this.load_stats(), STATS_DELAY_MS);
	}

	#on_message = (message: SettingsMessage): void => {
		const board = this.board;
		if (message.kind === 'categories') {
			board.spaces.reload();
			if (!board.spaces.exists(board.selected)) board.selected = 'all';
		} else if (message.kind === 'clips-cleared') void board.load_clips();
		else if (message.kind === 'replay-tour') void this.#replay_tour();
	};

	// Replayed from the settings window, the tour runs on a dashboard that is
	// up and holds the keys, so its Enter and Escape reach it.
	async #replay_tour(): Promise<void> {
		try {
			await this.#win.show();
			await this.#win.setFocus();
		} catch (error) {
			console.error('Failed to raise the dashboard:', error);
		}
		this.#hooks.start_tour?.();
	}

	async #refresh_maximized(): Promise<void> {
		try {
			this.maximized = await this.#win.isMaximized();
		} catch (error) {
			console.error('Failed to read the window state:', error);
		}
	}

	#on_key = (event: KeyboardEvent): void => {
		const board = this.board;
		if (event.key === 'Escape' && this.dial_clip !== null) {
			event.stopPropagation();
			this.close_dial();
			return;
		}
		if (event.key === 'Escape' && board.expanded_island !== null) {
			board.expanded_island = null;
			return;
		}
		// Escape closes a card menu wherever the focus is (the menu gives
		// the focus back to its button when it held it).
		if (event.key === 'Escape' && board.open_menu !== null) {
			board.open_menu = null;
			return;
		}
		const mod = (event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey;
		if (mod && (event.key === ',' || event.code === 'Comma')) {
			event.preventDefault();
			event.stopPropagation();
			void open_settings_window();
			return;
		}
		if (mod && (event.key === 's' || event.key === 'S') && !is_editable(event.target) && board.open_menu !== null) {
			const clip = board.find(board.open_menu);
			if (clip && is_image_clip(clip)) {
				event.preventDefault();
				board.open_menu = null;
				void this.download_clip_image(clip.id);
			}
		}
	};

	// A click outside every card closes the open menu.
	#on_click = (event: MouseEvent): void => {
		const el = event.target as HTMLElement | null;
		if (this.board.open_menu !== null && !el?.closest?.('.clip-card, .card-wrapper')) this.board.open_menu = null;
	};
}

function is_editable(target: EventTarget | null): boolean {
	const el = target as HTMLElement | null;
	if (!el || typeof el.closest !== 'function') return false;
	return !!el.closest('input, textarea, select, [contenteditable=""], [contenteditable="true"]');
}

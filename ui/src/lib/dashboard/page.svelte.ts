// The dashboard page: start-up in its fixed order, the native and storage
// events it follows, the page-wide keys, and the state of its overlays.

import { untrack } from 'svelte';
import { getCurrentWindow, getWindowByLabel, invoke, listen, pageWindow, type UnlistenFn } from '$lib/platform';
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
export function create_dashboard_page(theme: ThemeState, hooks: PageHooks = {}) {
	const board = new Board();
	const update = new UpdateCheck();
	const win = getCurrentWindow();

	let stats = $state<{ total: number; today: number } | null>(null);
	let maximized = $state(false);
	let confirm_open = $state(false);
	let dial_clip = $state<number | null>(null);
	let dial_value = $state(5);
	let move_picker = $state<number | null>(null);
	let sticker_picker = $state<number | null>(null);
	let editing_title = $state<number | null>(null);
	let downloading = $state.raw<number[]>([]);
	let download = $state<DownloadRecord | null>(null);
	let download_run = 0;
	let stats_timer: ReturnType<typeof setTimeout> | undefined;

	async function load_stats(): Promise<void> {
		try {
			const [total, today] = await invoke<[number, number]>('get_clip_stats');
			stats = { total, today };
		} catch {
			stats = null;
		}
	}

	function schedule_stats_reload(): void {
		clearTimeout(stats_timer);
		stats_timer = setTimeout(() => void load_stats(), STATS_DELAY_MS);
	}

	function on_message(message: SettingsMessage): void {
		if (message.kind === 'categories') {
			board.spaces.reload();
			if (!board.spaces.exists(board.selected)) board.selected = 'all';
		} else if (message.kind === 'clips-cleared') void board.load_clips();
		else if (message.kind === 'replay-tour') void replay_tour();
	}

	// Replayed from the settings window, the tour runs on a dashboard that is
	// up and holds the keys, so its Enter and Escape reach it.
	async function replay_tour(): Promise<void> {
		try {
			await win.show();
			await win.setFocus();
		} catch (error) {
			console.error('Failed to raise the dashboard:', error);
		}
		hooks.start_tour?.();
	}

	async function refresh_maximized(): Promise<void> {
		try {
			maximized = await win.isMaximized();
		} catch (error) {
			console.error('Failed to read the window state:', error);
		}
	}

	async function download_clip_image(id: number): Promise<void> {
		const clip = board.find(id);
		if (!clip || downloading.includes(id)) return;
		downloading = [...downloading, id];
		const filename = download_file_name(board.title_of(clip), id);
		const img = pageWindow().document.querySelector<HTMLImageElement>(`[data-id="${id}"] img`);
		const box = img?.getBoundingClientRect();
		const run = ++download_run;
		download = {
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
			if (download?.run === run) download = { ...download, phase: 'done', path };
		} catch (error) {
			if (download?.run === run) download = { ...download, phase: 'error' };
			console.error('Failed to download image:', error);
		} finally {
			downloading = downloading.filter((d) => d !== id);
		}
	}

	function open_dial(id: number): void {
		const clip = board.find(id);
		if (!clip) return;
		dial_value = dial_open_minutes(timer_remaining(clip, board.paused, Math.floor(Date.now() / 1000)));
		dial_clip = id;
		board.open_menu = null;
	}

	function is_editable(target: EventTarget | null): boolean {
		const el = target as HTMLElement | null;
		if (!el || typeof el.closest !== 'function') return false;
		return !!el.closest('input, textarea, select, [contenteditable=""], [contenteditable="true"]');
	}

	/** Closes the timer dial and gives the focus back to the card it was opened on. */
	function close_dial(): void {
		const id = dial_clip;
		if (id === null) return;
		dial_clip = null;
		pageWindow().document.querySelector<HTMLElement>(`.clip-card[data-id="${id}"]`)?.focus({ preventScroll: true });
	}

	function on_key(event: KeyboardEvent): void {
		if (event.key === 'Escape' && dial_clip !== null) {
			event.stopPropagation();
			close_dial();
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
				void download_clip_image(clip.id);
			}
		}
	}

	// A click outside every card closes the open menu.
	function on_click(event: MouseEvent): void {
		const el = event.target as HTMLElement | null;
		if (board.open_menu !== null && !el?.closest?.('.clip-card, .card-wrapper')) board.open_menu = null;
	}

	/** Runs the start-up steps; answers the teardown. */
	function mount(): () => void {
		const offs: (() => void)[] = [];
		const pending: Promise<UnlistenFn | void>[] = [];
		const keep = (p: Promise<UnlistenFn>, what: string) =>
			pending.push(
				p.then(
					(off) => void offs.push(off),
					(error) => console.error(`Failed to listen for ${what}:`, error)
				)
			);

		void update.check();
		board.read_paused();
		let tour_timer: ReturnType<typeof setTimeout> | undefined;
		if (!read_tour_completed('dashboard')) tour_timer = setTimeout(() => hooks.start_tour?.(), 500);
		keep(listen_settings_changed(on_message), 'settings changes');
		board.read_stored();
		board.spaces.read_all();
		void board.load_clips();
		void load_stats();
		// A hidden board does not follow the store: it notes that it is behind
		// and loads once it is shown, so copies made meanwhile draw nothing.
		const doc = pageWindow().document;
		let behind = false;
		const on_visibility = () => {
			if (doc.visibilityState !== 'visible') return;
			if (!behind) return board.refresh_times();
			behind = false;
			void board.load_clips();
			void load_stats();
		};
		doc.addEventListener('visibilitychange', on_visibility);
		keep(
			listen('clips-changed', () => {
				if (doc.visibilityState === 'hidden') {
					behind = true;
					return;
				}
				board.schedule_clip_reload();
				schedule_stats_reload();
			}),
			'clip changes'
		);
		offs.push(on_storage_notice((key) => board.storage_notice(key)));
		void refresh_maximized();
		keep(win.onResized(() => void refresh_maximized()), 'window resizes');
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
		w.addEventListener('click', on_click);
		w.addEventListener('keydown', on_key, { capture: true });

		return () => {
			clearTimeout(tour_timer);
			stop_sweep();
			clearInterval(relative);
			clearTimeout(stats_timer);
			doc.removeEventListener('visibilitychange', on_visibility);
			w.removeEventListener('click', on_click);
			w.removeEventListener('keydown', on_key, { capture: true });
			board.dispose();
			void Promise.allSettled(pending).then(() => offs.forEach((off) => off()));
		};
	}

	return {
		board,
		theme,
		update,
		mount,
		load_stats,
		open_settings_window,
		download_clip_image,
		open_dial,
		get stats() {
			return stats;
		},
		get maximized() {
			return maximized;
		},
		set maximized(value: boolean) {
			maximized = value;
		},
		get confirm_open() {
			return confirm_open;
		},
		set confirm_open(value: boolean) {
			confirm_open = value;
		},
		get dial_clip() {
			return dial_clip;
		},
		get dial_value() {
			return dial_value;
		},
		close_dial,
		async save_dial(minutes: number) {
			const id = dial_clip;
			if (id === null) return;
			if (await set_clip_timer_minutes(board, id, minutes)) {
				if (editing_title === id) editing_title = null;
				close_dial();
			}
		},
		get move_picker() {
			return move_picker;
		},
		set move_picker(id: number | null) {
			move_picker = id;
		},
		get sticker_picker() {
			return sticker_picker;
		},
		set sticker_picker(id: number | null) {
			sticker_picker = id;
		},
		get editing_title() {
			return editing_title;
		},
		set editing_title(id: number | null) {
			editing_title = id;
		},
		get downloading() {
			return downloading;
		},
		get download() {
			return download;
		},
		dismiss_download() {
			download = null;
		},
		async reveal(path: string) {
			try {
				await invoke('reveal_file', { path });
			} catch (error) {
				console.error('Failed to reveal file:', error);
			}
		},
		async clear_history() {
			try {
				await invoke('clear_all_clips');
			} catch (error) {
				console.error('Failed to clear history:', error);
				return;
			}
			confirm_open = false;
			board.clear_entries();
			await board.load_clips();
		},
		toggle_theme() {
			theme.choose(theme.theme === 'dark' ? 'light' : 'dark');
		},
		async toggle_maximize() {
			try {
				if (maximized) await win.unmaximize();
				else await win.maximize();
				maximized = !maximized;
			} catch (error) {
				console.error('Failed to toggle maximize:', error);
			}
		},
		async start_dragging() {
			try {
				await win.startDragging();
			} catch (error) {
				console.error('drag failed', error);
			}
		},
		minimize: () => win.minimize().catch((error) => console.error('Failed to minimize:', error)),
		close: () => win.close().catch((error) => console.error('Failed to close:', error))
	};
}

export type DashboardPage = ReturnType<typeof create_dashboard_page>;

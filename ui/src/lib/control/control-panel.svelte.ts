// State and actions of the control panel: the small menu next to the tray
// icon. It reloads its state every time the native side shows it, tells the
// native side its content height, and hides itself when it loses the focus.

import {
	emit,
	exit,
	getCurrentWindow,
	getWindowByLabel,
	invoke,
	listen,
	type UnlistenFn
} from '$lib/platform';
import { read_control_disabled, send_settings_changed, write_control_disabled } from '$lib/state';
import { UpdateItem } from './update-item.svelte';

/** Focus losses this soon after an open are the open itself settling. */
export const OPEN_GRACE_MS = 450;
/** How long a focus loss waits before the panel hides. */
export const BLUR_HIDE_MS = 220;
/** Inner spacing of the panel's container above and below the content. */
const PAD_TOP = 6;
const PAD_BOTTOM = 8;

export const SETTINGS_KEY_LABEL = 'Ctrl+,';
export const QUIT_KEY_LABEL = 'Alt+F4';

function list_length(value: unknown): number {
	return Array.isArray(value) ? value.length : 0;
}

export function create_control_panel() {
	const win = getCurrentWindow();
	const update = new UpdateItem();

	let capturePaused = $state(false);
	let universalPasteOn = $state(false);
	let notchSupported = $state(false);
	let notchOn = $state(true);
	let clipCount = $state(0);
	let queueCount = $state(0);
	let controlOpenStamp = 0;
	let lastSentHeight = 0;
	let content: HTMLElement | null = null;
	let blurTimer: ReturnType<typeof setTimeout> | undefined;

	const log = (what: string) => (error: unknown) => console.error(what, error);

	async function load_paused(): Promise<void> {
		try {
			capturePaused = (await invoke<boolean>('get_clipboard_paused')) === true;
			write_control_disabled(capturePaused);
		} catch {
			capturePaused = read_control_disabled();
		}
	}

	async function load_universal_paste(): Promise<void> {
		try {
			universalPasteOn = (await invoke<boolean>('get_universal_paste')) === true;
		} catch {
			// unchanged
		}
	}

	async function load_notch(): Promise<void> {
		try {
			const pair = await invoke<unknown>('get_notch_island');
			const [supported, on] = Array.isArray(pair) ? pair : [false, true];
			notchSupported = supported === true;
			notchOn = on !== false;
		} catch {
			notchSupported = false;
		}
	}

	async function load_clip_count(): Promise<void> {
		// The store's own total counts every clip; the list stops at its cap and
		// carries every text, so it serves only when the total cannot be read.
		try {
			const stats = await invoke<unknown>('get_clip_stats');
			if (Array.isArray(stats) && typeof stats[0] === 'number') {
				clipCount = stats[0];
				return;
			}
		} catch {
			// fall back to the list
		}
		try {
			clipCount = list_length(await invoke('get_clips'));
		} catch {
			// unchanged
		}
	}

	async function load_queue_count(): Promise<void> {
		try {
			queueCount = list_length(await invoke('get_queue_items'));
		} catch {
			queueCount = 0;
		}
	}

	/** One step after the other; a failing step leaves the others running. */
	async function reload_control_state(): Promise<void> {
		await load_paused();
		await load_universal_paste();
		await load_notch();
		await load_clip_count();
		await load_queue_count();
		await update.load();
	}

	function report_control_height(): void {
		if (!content) return;
		const n = Math.ceil(content.getBoundingClientRect().height + PAD_TOP + PAD_BOTTOM);
		if (n === 0 || Math.abs(n - lastSentHeight) < 1) return;
		lastSentHeight = n;
		invoke('fit_control_height', { height: n }).catch(() => {});
	}

	async function on_control_open(): Promise<void> {
		controlOpenStamp = Date.now();
		lastSentHeight = 0;
		report_control_height();
		void reload_control_state();
		await win.show().catch(() => {});
		await win.setFocus().catch(() => {});
	}

	const within_open_grace = () => Date.now() - controlOpenStamp < OPEN_GRACE_MS;

	function on_focus_changed(focused: boolean): void {
		if (focused || within_open_grace()) return;
		if (blurTimer !== undefined) clearTimeout(blurTimer);
		blurTimer = setTimeout(async () => {
			blurTimer = undefined;
			if (within_open_grace()) return;
			const has_focus = await win.isFocused().catch(() => false);
			if (!has_focus) hide_control_panel();
		}, BLUR_HIDE_MS);
	}

	function hide_control_panel(): void {
		win.hide().catch(() => {});
	}

	async function toggle_universal_paste(): Promise<void> {
		if (capturePaused) return;
		const next = !universalPasteOn;
		try {
			await invoke('set_universal_paste', { enable: next });
			universalPasteOn = next;
			void send_settings_changed({ kind: 'universal-paste', enabled: next });
		} catch (error) {
			console.error('Failed to switch Universal Paste:', error);
		}
	}

	async function toggle_capture(): Promise<void> {
		try {
			const paused = (await invoke<boolean>('set_clipboard_paused', {
				paused: !capturePaused
			})) === true;
			capturePaused = paused;
			write_control_disabled(paused);
			void send_settings_changed({ kind: 'disabled', disabled: paused });
		} catch (error) {
			console.error('Failed to switch capture:', error);
		}
	}

	async function toggle_notch(): Promise<void> {
		try {
			await invoke('set_notch_island', { enable: !notchOn });
			notchOn = !notchOn;
		} catch (error) {
			console.error('Failed to switch the notch island:', error);
		}
	}

	async function clear_history(): Promise<void> {
		try {
			await invoke('clear_all_clips');
			clipCount = 0;
			void send_settings_changed({ kind: 'clips-cleared' });
		} catch (error) {
			console.error('Failed to clear clipboard history:', error);
		}
	}

	async function clear_queue(): Promise<void> {
		try {
			await invoke('clear_queue');
			queueCount = 0;
			void send_settings_changed({ kind: 'queue-cleared' });
		} catch (error) {
			console.error('Failed to clear the paste queue:', error);
		}
	}

	async function show_window(label: string): Promise<void> {
		const other = await getWindowByLabel(label);
		if (!other) throw `no window labelled ${label}`;
		await other.show();
		await other.setFocus();
	}

	async function open_dashboard(): Promise<void> {
		hide_control_panel();
		await show_window('main').catch(log('Failed to open dashboard:'));
	}

	async function open_settings(): Promise<void> {
		hide_control_panel();
		try {
			await invoke('show_settings_window');
		} catch (error) {
			console.error('Failed to open settings:', error);
			try {
				await show_window('settings');
				await emit('settings-open', {});
			} catch (fallbackError) {
				console.error('Failed to show the settings window:', fallbackError);
			}
		}
	}

	async function quit_program(): Promise<void> {
		try {
			await exit(0);
		} catch {
			await exit(0).catch(() => {});
		}
	}

	function on_key_down(event: KeyboardEvent): void {
		const comma = event.key === ',' || event.code === 'Comma';
		if (event.ctrlKey && !event.altKey && !event.shiftKey && comma) {
			event.preventDefault();
			event.stopPropagation();
			void open_settings();
		} else if (event.altKey && (event.key === 'F4' || event.code === 'F4')) {
			event.preventDefault();
			event.stopPropagation();
			void quit_program();
		} else if (event.key === 'Escape' && !event.ctrlKey && !event.altKey && !event.metaKey) {
			// Escape closes the panel as a lost focus does.
			event.preventDefault();
			event.stopPropagation();
			hide_control_panel();
		}
	}

	function take_universal_paste(payload: unknown): void {
		const enabled = (payload as { enabled?: unknown } | null)?.enabled;
		if (typeof enabled === 'boolean') universalPasteOn = enabled;
	}

	/**
	 * Starts the panel on its content element: loads the state, watches the
	 * height, installs the key handler and listens to the native events.
	 * Answers the teardown.
	 */
	function mount(element: HTMLElement): () => void {
		content = element;
		void reload_control_state();
		window.addEventListener('keydown', on_key_down, { capture: true });
		const observer =
			typeof ResizeObserver === 'function' ? new ResizeObserver(() => report_control_height()) : null;
		observer?.observe(element);
		report_control_height();

		const pending: Promise<UnlistenFn>[] = [
			listen('control-open', () => void on_control_open()),
			listen('universal-paste-changed', (e) => take_universal_paste(e.payload)),
			listen('settings-changed', (e) => {
				if ((e.payload as { kind?: unknown } | null)?.kind === 'universal-paste')
					take_universal_paste(e.payload);
			}),
			win.onFocusChanged((e) => on_focus_changed(e.payload === true)),
			update.listen_events()
		];
		let stopped = false;
		const offs: UnlistenFn[] = [];
		for (const p of pending)
			p.then((off) => (stopped ? off() : offs.push(off))).catch(() => {});

		return () => {
			stopped = true;
			offs.forEach((off) => off());
			window.removeEventListener('keydown', on_key_down, { capture: true });
			observer?.disconnect();
			if (blurTimer !== undefined) clearTimeout(blurTimer);
			update.destroy();
			content = null;
		};
	}

	return {
		get capturePaused() {
			return capturePaused;
		},
		get universalPasteOn() {
			return universalPasteOn;
		},
		get notchSupported() {
			return notchSupported;
		},
		get notchOn() {
			return notchOn;
		},
		get clipCount() {
			return clipCount;
		},
		get queueCount() {
			return queueCount;
		},
		update,
		mount,
		reload_control_state,
		report_control_height,
		toggle_universal_paste,
		toggle_capture,
		toggle_notch,
		clear_history,
		clear_queue,
		open_dashboard,
		open_settings,
		quit_program
	};
}

export type ControlPanel = ReturnType<typeof create_control_panel>;

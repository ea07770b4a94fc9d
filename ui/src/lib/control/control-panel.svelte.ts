// State and actions of the control panel: the small menu next to the tray
// icon. It reloads its state every time the native side shows it, tells the
// native side its content height, and hides itself when it loses the focus.

import { emit, EVENTS, exit, getCurrentWindow, getWindowByLabel, invoke, listen, type UnlistenFn } from '$lib/platform';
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

const log = (what: string) => (error: unknown) => console.error(what, error);

async function show_window(label: string): Promise<void> {
	const other = await getWindowByLabel(label);
	if (!other) throw `no window labelled ${label}`;
	await other.show();
	await other.setFocus();
}

export class ControlPanel {
	capturePaused = $state(false);
	universalPasteOn = $state(false);
	notchSupported = $state(false);
	notchOn = $state(true);
	clipCount = $state(0);
	queueCount = $state(0);
	readonly update = new UpdateItem();

	#win = getCurrentWindow();
	#controlOpenStamp = 0;
	#lastSentHeight = 0;
	#content: HTMLElement | null = null;
	#blurTimer: ReturnType<typeof setTimeout> | undefined;

	async #load_paused(): Promise<void> {
		try {
			this.capturePaused = (await invoke<boolean>('get_clipboard_paused')) === true;
			write_control_disabled(this.capturePaused);
		} catch {
			this.capturePaused = read_control_disabled();
		}
	}

	async #load_universal_paste(): Promise<void> {
		try {
			this.universalPasteOn = (await invoke<boolean>('get_universal_paste')) === true;
		} catch {
			// unchanged
		}
	}

	async #load_notch(): Promise<void> {
		try {
			const pair = await invoke<unknown>('get_notch_island');
			const [supported, on] = Array.isArray(pair) ? pair : [false, true];
			this.notchSupported = supported === true;
			this.notchOn = on !== false;
		} catch {
			this.notchSupported = false;
		}
	}

	async #load_clip_count(): Promise<void> {
		// The store's own total counts every clip; the list stops at its cap and
		// carries every text, so it serves only when the total cannot be read.
		try {
			const stats = await invoke<unknown>('get_clip_stats');
			if (Array.isArray(stats) && typeof stats[0] === 'number') {
				this.clipCount = stats[0];
				return;
			}
		} catch {
			// fall back to the list
		}
		try {
			this.clipCount = list_length(await invoke('get_clips'));
		} catch {
			// unchanged
		}
	}

	async #load_queue_count(): Promise<void> {
		try {
			this.queueCount = list_length(await invoke('get_queue_items'));
		} catch {
			this.queueCount = 0;
		}
	}

	/** One step after the other; a failing step leaves the others running. */
	async reload_control_state(): Promise<void> {
		await this.#load_paused();
		await this.#load_universal_paste();
		await this.#load_notch();
		await this.#load_clip_count();
		await this.#load_queue_count();
		await this.update.load();
	}

	report_control_height(): void {
		if (!this.#content) return;
		const n = Math.ceil(this.#content.getBoundingClientRect().height + PAD_TOP + PAD_BOTTOM);
		if (n === 0 || Math.abs(n - this.#lastSentHeight) < 1) return;
		this.#lastSentHeight = n;
		invoke('fit_control_height', { height: n }).catch(() => {});
	}

	async #on_control_open(): Promise<void> {
		this.#controlOpenStamp = Date.now();
		this.#lastSentHeight = 0;
		this.report_control_height();
		void this.reload_control_state();
		await this.#win.show().catch(() => {});
		await this.#win.setFocus().catch(() => {});
	}

	#within_open_grace(): boolean {
		return Date.now() - this.#controlOpenStamp < OPEN_GRACE_MS;
	}

	#on_focus_changed(focused: boolean): void {
		if (focused || this.#within_open_grace()) return;
		if (this.#blurTimer !== undefined) clearTimeout(this.#blurTimer);
		this.#blurTimer = setTimeout(async () => {
			this.#blurTimer = undefined;
			if (this.#within_open_grace()) return;
			const has_focus = await this.#win.isFocused().catch(() => false);
			if (!has_focus) this.#hide();
		}, BLUR_HIDE_MS);
	}

	#hide(): void {
		this.#win.hide().catch(() => {});
	}

	async toggle_universal_paste(): Promise<void> {
		if (this.capturePaused) return;
		const next = !this.universalPasteOn;
		try {
			await invoke('set_universal_paste', { enable: next });
			this.universalPasteOn = next;
			void send_settings_changed({ kind: 'universal-paste', enabled: next });
		} catch (error) {
			console.error('Failed to switch Universal Paste:', error);
		}
	}

	async toggle_capture(): Promise<void> {
		try {
			const paused =
				(await invoke<boolean>('set_clipboard_paused', {
					paused: !this.capturePaused
				})) === true;
			this.capturePaused = paused;
			write_control_disabled(paused);
			void send_settings_changed({ kind: 'disabled', disabled: paused });
		} catch (error) {
			console.error('Failed to switch capture:', error);
		}
	}

	async toggle_notch(): Promise<void> {
		try {
			await invoke('set_notch_island', { enable: !this.notchOn });
			this.notchOn = !this.notchOn;
		} catch (error) {
			console.error('Failed to switch the notch island:', error);
		}
	}

	async clear_history(): Promise<void> {
		try {
			await invoke('clear_all_clips');
			this.clipCount = 0;
			void send_settings_changed({ kind: 'clips-cleared' });
		} catch (error) {
			console.error('Failed to clear clipboard history:', error);
		}
	}

	async clear_queue(): Promise<void> {
		try {
			await invoke('clear_queue');
			this.queueCount = 0;
			void send_settings_changed({ kind: 'queue-cleared' });
		} catch (error) {
			console.error('Failed to clear the paste queue:', error);
		}
	}

	async open_dashboard(): Promise<void> {
		this.#hide();
		await show_window('main').catch(log('Failed to open dashboard:'));
	}

	async open_settings(): Promise<void> {
		this.#hide();
		try {
			await invoke('show_settings_window');
		} catch (error) {
			console.error('Failed to open settings:', error);
			try {
				await show_window('settings');
				await emit(EVENTS.settingsOpen, {});
			} catch (fallbackError) {
				console.error('Failed to show the settings window:', fallbackError);
			}
		}
	}

	async quit_program(): Promise<void> {
		try {
			await exit(0);
		} catch {
			await exit(0).catch(() => {});
		}
	}

	// A field, not a method: the same function is added and removed.
	#on_key_down = (event: KeyboardEvent): void => {
		const comma = event.key === ',' || event.code === 'Comma';
		if (event.ctrlKey && !event.altKey && !event.shiftKey && comma) {
			event.preventDefault();
			event.stopPropagation();
			void this.open_settings();
		} else if (event.altKey && (event.key === 'F4' || event.code === 'F4')) {
			event.preventDefault();
			event.stopPropagation();
			void this.quit_program();
		} else if (event.key === 'Escape' && !event.ctrlKey && !event.altKey && !event.metaKey) {
			// Escape closes the panel as a lost focus does.
			event.preventDefault();
			event.stopPropagation();
			this.#hide();
		}
	};

	#take_universal_paste(payload: unknown): void {
		const enabled = (payload as { enabled?: unknown } | null)?.enabled;
		if (typeof enabled === 'boolean') this.universalPasteOn = enabled;
	}

	/**
	 * Starts the panel on its content element: loads the state, watches the
	 * height, installs the key handler and listens to the native events.
	 * Answers the teardown.
	 */
	mount(element: HTMLElement): () => void {
		this.#content = element;
		void this.reload_control_state();
		window.addEventListener('keydown', this.#on_key_down, { capture: true });
		const observer =
			typeof ResizeObserver === 'function' ? new ResizeObserver(() => this.report_control_height()) : null;
		observer?.observe(element);
		this.report_control_height();

		const pending: Promise<UnlistenFn>[] = [
			listen(EVENTS.controlOpen, () => void this.#on_control_open()),
			listen(EVENTS.universalPasteChanged, (e) => this.#take_universal_paste(e.payload)),
			listen(EVENTS.settingsChanged, (e) => {
				if ((e.payload as { kind?: unknown } | null)?.kind === 'universal-paste') this.#take_universal_paste(e.payload);
			}),
			this.#win.onFocusChanged((e) => this.#on_focus_changed(e.payload === true)),
			this.update.listen_events()
		];
		let stopped = false;
		const offs: UnlistenFn[] = [];
		for (const p of pending) p.then((off) => (stopped ? off() : offs.push(off))).catch(() => {});

		return () => {
			stopped = true;
			offs.forEach((off) => off());
			window.removeEventListener('keydown', this.#on_key_down, { capture: true });
			observer?.disconnect();
			if (this.#blurTimer !== undefined) clearTimeout(this.#blurTimer);
			this.update.destroy();
			this.#content = null;
		};
	}
}

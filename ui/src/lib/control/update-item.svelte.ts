// The control panel's update item: checks for an update, installs the one on
// offer and follows the download until the program restarts. The update
// service does the work; this item drives its commands and follows its events.

import { EVENTS, invoke, listen, type UnlistenFn } from '$lib/platform';

export type UpdateState = 'idle' | 'checking' | 'current' | 'available' | 'installing' | 'error';

export interface UpdateInfo {
	version: string;
	currentVersion: string;
	notes: string | null;
}

export type UpdateIcon = 'refresh' | 'check' | 'download';
export type UpdateTone = 'blue' | 'green' | 'orange';

const CHECK_FAILED = "Couldn't check for updates";
const INSTALL_FAILED = 'Update failed. Try again.';
/** The restart comes 400 ms after the install; a page still here this long after it saw none. */
export const RESTART_WAIT_MS = 10000;

function as_update_info(value: unknown): UpdateInfo | null {
	if (!value || typeof value !== 'object') return null;
	const info = value as Record<string, unknown>;
	if (typeof info.version !== 'string') return null;
	return {
		version: info.version,
		currentVersion: typeof info.currentVersion === 'string' ? info.currentVersion : '',
		notes: typeof info.notes === 'string' ? info.notes : null
	};
}

/** Percentage of a progress notice, or null while the total size is unknown. */
export function progress_percent(payload: unknown): number | null {
	if (!payload || typeof payload !== 'object') return null;
	const { downloaded, total } = payload as Record<string, unknown>;
	if (typeof total !== 'number' || total === 0 || !Number.isFinite(total)) return null;
	if (typeof downloaded !== 'number' || !Number.isFinite(downloaded)) return null;
	return Math.min(100, Math.round((downloaded / total) * 100));
}

export class UpdateItem {
	state = $state<UpdateState>('idle');
	available = $state<UpdateInfo | null>(null);
	progress = $state<number | null>(null);
	error = $state('');
	// The one state timer: a newer transient state restarts it.
	#timer: ReturnType<typeof setTimeout> | undefined;

	label = $derived.by(() => {
		switch (this.state) {
			case 'checking':
				return 'Checking for Updates…';
			case 'current':
				return 'Corvane is up to date';
			case 'available':
				return `Update to v${this.available?.version ?? ''}`;
			case 'installing':
				if (this.progress === null) return 'Downloading update…';
				return this.progress < 100 ? `Downloading update… ${this.progress}%` : 'Restarting…';
			case 'error':
				return this.error || CHECK_FAILED;
			default:
				return 'Check for Updates';
		}
	});

	icon = $derived<UpdateIcon>(
		this.state === 'current'
			? 'check'
			: this.state === 'available' || this.state === 'installing'
				? 'download'
				: 'refresh'
	);

	tone = $derived<UpdateTone>(
		this.state === 'current' || this.state === 'available' ? 'green' : this.state === 'error' ? 'orange' : 'blue'
	);

	busy = $derived(this.state === 'checking' || this.state === 'installing');

	#stop_timer(): void {
		if (this.#timer !== undefined) clearTimeout(this.#timer);
		this.#timer = undefined;
	}

	destroy(): void {
		this.#stop_timer();
	}

	show_transient_update_state(state: UpdateState, t = 3000): void {
		this.state = state;
		this.#stop_timer();
		this.#timer = setTimeout(() => {
			this.#timer = undefined;
			// Only while nothing else replaced it meanwhile.
			if (this.state === state) this.state = this.available ? 'available' : 'idle';
		}, t);
	}

	async start_update_check(): Promise<void> {
		if (this.state === 'checking' || this.state === 'installing') return;
		this.state = 'checking';
		this.error = '';
		try {
			this.available = as_update_info(await invoke('check_app_update'));
			if (this.available) this.state = 'available';
			else this.show_transient_update_state('current');
		} catch (error) {
			console.error('Update check failed:', error);
			this.error = CHECK_FAILED;
			this.show_transient_update_state('error', 4000);
		}
	}

	async start_update_install(): Promise<void> {
		if (!this.available || this.state === 'installing') return;
		this.state = 'installing';
		this.progress = null;
		this.error = '';
		try {
			// Answers only when it fails: an installed update restarts the program.
			await invoke('install_app_update');
			// An answer all the same: the program did not restart (yet).
			this.#wait_for_restart();
		} catch (error) {
			console.error('Update install failed:', error);
			this.#show_install_error(error);
		}
	}

	#show_install_error(error: unknown): void {
		this.error = typeof error === 'string' && error.trim() ? error : INSTALL_FAILED;
		this.show_transient_update_state('error', 5000);
	}

	/** A finished install that no restart follows gives the item back. */
	#wait_for_restart(): void {
		if (this.state === 'installing') this.show_transient_update_state('installing', RESTART_WAIT_MS);
	}

	click(): void {
		if (this.state === 'available') void this.start_update_install();
		else void this.start_update_check();
	}

	/** Step of the panel's state load: the update the service already holds. */
	async load(): Promise<void> {
		try {
			const info = as_update_info(await invoke('get_available_update'));
			if (!info) return;
			this.available = info;
			if (this.state === 'idle') this.state = 'available';
		} catch {
			// the item keeps what it shows
		}
	}

	take_offer(payload: unknown): void {
		const info = as_update_info(payload);
		if (!info) return;
		this.available = info;
		if (this.state === 'idle' || this.state === 'current') this.state = 'available';
	}

	take_progress(payload: unknown): void {
		// Also a download started elsewhere (the dashboard's dialog). While
		// it runs the item stays installing: no state timer returns it.
		this.#stop_timer();
		this.state = 'installing';
		this.progress = progress_percent(payload);
	}

	take_installed(): void {
		this.state = 'installing';
		this.progress = 100;
		this.#wait_for_restart();
	}

	/** The end of an install, whoever started it: only its caller gets the rejection. */
	take_failure(payload: unknown): void {
		if (this.state !== 'installing') return;
		this.#show_install_error((payload as { error?: unknown } | null)?.error);
	}

	/** Listens to the service's events; answers the remover. */
	async listen_events(): Promise<UnlistenFn> {
		const offs = await Promise.all([
			listen(EVENTS.updateAvailable, (e) => this.take_offer(e.payload)),
			listen(EVENTS.updateProgress, (e) => this.take_progress(e.payload)),
			listen(EVENTS.updateInstalled, () => this.take_installed()),
			listen(EVENTS.updateFailed, (e) => this.take_failure(e.payload))
		]);
		return () => offs.forEach((off) => off());
	}
}

// The control panel's update item: checks for an update, installs the one on
// offer and follows the download until the program restarts. The update
// service does the work; this item drives its commands and follows its events.

import { invoke, listen, type UnlistenFn } from '$lib/platform';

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

export function create_update_item() {
	let updateState = $state<UpdateState>('idle');
	let availableUpdate = $state<UpdateInfo | null>(null);
	let updateProgress = $state<number | null>(null);
	let updateError = $state('');
	// The one state timer: a newer transient state restarts it.
	let timer: ReturnType<typeof setTimeout> | undefined;

	function stop_timer(): void {
		if (timer !== undefined) clearTimeout(timer);
		timer = undefined;
	}

	function show_transient_update_state(state: UpdateState, t = 3000): void {
		updateState = state;
		stop_timer();
		timer = setTimeout(() => {
			timer = undefined;
			// Only while nothing else replaced it meanwhile.
			if (updateState === state) updateState = availableUpdate ? 'available' : 'idle';
		}, t);
	}

	async function start_update_check(): Promise<void> {
		if (updateState === 'checking' || updateState === 'installing') return;
		updateState = 'checking';
		updateError = '';
		try {
			availableUpdate = as_update_info(await invoke('check_app_update'));
			if (availableUpdate) updateState = 'available';
			else show_transient_update_state('current');
		} catch (error) {
			console.error('Update check failed:', error);
			updateError = CHECK_FAILED;
			show_transient_update_state('error', 4000);
		}
	}

	async function start_update_install(): Promise<void> {
		if (!availableUpdate || updateState === 'installing') return;
		updateState = 'installing';
		updateProgress = null;
		updateError = '';
		try {
			// Answers only when it fails: an installed update restarts the program.
			await invoke('install_app_update');
			// An answer all the same: the program did not restart (yet).
			wait_for_restart();
		} catch (error) {
			console.error('Update install failed:', error);
			show_install_error(error);
		}
	}

	function show_install_error(error: unknown): void {
		updateError = typeof error === 'string' && error.trim() ? error : INSTALL_FAILED;
		show_transient_update_state('error', 5000);
	}

	/** A finished install that no restart follows gives the item back. */
	function wait_for_restart(): void {
		if (updateState === 'installing') show_transient_update_state('installing', RESTART_WAIT_MS);
	}

	function click(): void {
		if (updateState === 'available') void start_update_install();
		else void start_update_check();
	}

	/** Step of the panel's state load: the update the service already holds. */
	async function load(): Promise<void> {
		try {
			const info = as_update_info(await invoke('get_available_update'));
			if (!info) return;
			availableUpdate = info;
			if (updateState === 'idle') updateState = 'available';
		} catch {
			// the item keeps what it shows
		}
	}

	function take_offer(payload: unknown): void {
		const info = as_update_info(payload);
		if (!info) return;
		availableUpdate = info;
		if (updateState === 'idle' || updateState === 'current') updateState = 'available';
	}

	function take_progress(payload: unknown): void {
		// Also a download started elsewhere (the dashboard's dialog). While
		// it runs the item stays installing: no state timer returns it.
		stop_timer();
		updateState = 'installing';
		updateProgress = progress_percent(payload);
	}

	function take_installed(): void {
		updateState = 'installing';
		updateProgress = 100;
		wait_for_restart();
	}

	/** The end of an install, whoever started it: only its caller gets the rejection. */
	function take_failure(payload: unknown): void {
		if (updateState !== 'installing') return;
		show_install_error((payload as { error?: unknown } | null)?.error);
	}

	/** Listens to the service's events; answers the remover. */
	async function listen_events(): Promise<UnlistenFn> {
		const offs = await Promise.all([
			listen('app-update-available', (e) => take_offer(e.payload)),
			listen('app-update-progress', (e) => take_progress(e.payload)),
			listen('app-update-installed', () => take_installed()),
			listen('app-update-failed', (e) => take_failure(e.payload))
		]);
		return () => offs.forEach((off) => off());
	}

	const label = $derived.by(() => {
		switch (updateState) {
			case 'checking':
				return 'Checking for Updates…';
			case 'current':
				return 'Corvane is up to date';
			case 'available':
				return `Update to v${availableUpdate?.version ?? ''}`;
			case 'installing':
				if (updateProgress === null) return 'Downloading update…';
				return updateProgress < 100 ? `Downloading update… ${updateProgress}%` : 'Restarting…';
			case 'error':
				return updateError || CHECK_FAILED;
			default:
				return 'Check for Updates';
		}
	});

	const icon = $derived<UpdateIcon>(
		updateState === 'current'
			? 'check'
			: updateState === 'available' || updateState === 'installing'
				? 'download'
				: 'refresh'
	);

	const tone = $derived<UpdateTone>(
		updateState === 'current' || updateState === 'available'
			? 'green'
			: updateState === 'error'
				? 'orange'
				: 'blue'
	);

	return {
		get state() {
			return updateState;
		},
		get available() {
			return availableUpdate;
		},
		get progress() {
			return updateProgress;
		},
		get label() {
			return label;
		},
		get icon() {
			return icon;
		},
		get tone() {
			return tone;
		},
		get busy() {
			return updateState === 'checking' || updateState === 'installing';
		},
		click,
		load,
		start_update_check,
		start_update_install,
		show_transient_update_state,
		take_offer,
		take_progress,
		take_installed,
		take_failure,
		listen_events,
		destroy: stop_timer
	};
}

export type UpdateItem = ReturnType<typeof create_update_item>;

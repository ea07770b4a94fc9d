// Loading the clip list: debounced reloads, stale answers dropped by number,
// and nothing started or applied while a guard holds.

import type { Guards } from './guards';
import type { ClipRow } from './board-clip';

export const RELOAD_DELAY_MS = 140;

export interface LoaderDeps {
	guards: Guards;
	/** The clip list, or null when the store has not changed since the list the board holds. */
	get_clips: () => Promise<ClipRow[] | null>;
	/** Gets every answer that is still the latest and lands unguarded. */
	apply: (rows: ClipRow[], still_latest: () => boolean) => void;
	/**
	 * Until a whole list has landed, each load first asks for the list's
	 * first rows (a small answer that crosses at once) and hands them to
	 * `apply_head` under the same rules, then asks for the whole list once
	 * what `apply_head` answers has settled (the head is on screen).
	 */
	get_head?: () => Promise<ClipRow[]>;
	apply_head?: (rows: ClipRow[]) => Promise<void> | void;
	/** Called when a reload is scheduled, so card moves stay still meanwhile. */
	on_schedule?: () => void;
}

export function create_clip_loader(deps: LoaderDeps) {
	const { guards } = deps;
	let load_seq = 0;
	let landed = false;
	let timer: ReturnType<typeof setTimeout> | undefined;

	async function load_clips(): Promise<void> {
		if (guards.blocked()) {
			guards.note_missed();
			return;
		}
		const seq = ++load_seq;
		if (!landed && deps.get_head && deps.apply_head) {
			try {
				const head = await deps.get_head();
				if (seq === load_seq && Array.isArray(head) && !guards.blocked()) await deps.apply_head(head);
			} catch {
				// The whole list's answer tells what went wrong.
			}
			if (seq !== load_seq) return;
		}
		let rows: ClipRow[] | null;
		try {
			rows = await deps.get_clips();
			if (rows !== null && !Array.isArray(rows)) throw 'the answer is not a clip list';
		} catch (error) {
			console.error('Failed to load clips:', error);
			return;
		}
		if (seq !== load_seq) return;
		if (guards.blocked()) {
			guards.note_missed();
			return;
		}
		landed = true;
		if (rows !== null) deps.apply(rows, () => seq === load_seq);
	}

	function schedule_clip_reload(delay = RELOAD_DELAY_MS): void {
		if (guards.blocked()) {
			guards.note_missed();
			return;
		}
		deps.on_schedule?.();
		clearTimeout(timer);
		timer = setTimeout(() => {
			timer = undefined;
			void load_clips();
		}, delay);
	}

	return {
		load_clips,
		schedule_clip_reload,
		get load_seq(): number {
			return load_seq;
		},
		dispose(): void {
			clearTimeout(timer);
			timer = undefined;
		}
	};
}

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

export class ClipLoader {
	/** The number of the latest load: an answer to an older one is dropped. */
	load_seq = 0;

	readonly #deps: LoaderDeps;
	#landed = false;
	#timer: ReturnType<typeof setTimeout> | undefined;

	constructor(deps: LoaderDeps) {
		this.#deps = deps;
	}

	async load_clips(): Promise<void> {
		const deps = this.#deps;
		const { guards } = deps;
		if (guards.blocked()) {
			guards.note_missed();
			return;
		}
		const seq = ++this.load_seq;
		if (!this.#landed && deps.get_head && deps.apply_head) {
			try {
				const head = await deps.get_head();
				if (seq === this.load_seq && Array.isArray(head) && !guards.blocked()) await deps.apply_head(head);
			} catch {
				// The whole list's answer tells what went wrong.
			}
			if (seq !== this.load_seq) return;
		}
		let rows: ClipRow[] | null;
		try {
			rows = await deps.get_clips();
			if (rows !== null && !Array.isArray(rows)) throw 'the answer is not a clip list';
		} catch (error) {
			console.error('Failed to load clips:', error);
			return;
		}
		if (seq !== this.load_seq) return;
		if (guards.blocked()) {
			guards.note_missed();
			return;
		}
		this.#landed = true;
		if (rows !== null) deps.apply(rows, () => seq === this.load_seq);
	}

	schedule_clip_reload(delay = RELOAD_DELAY_MS): void {
		const { guards } = this.#deps;
		if (guards.blocked()) {
			guards.note_missed();
			return;
		}
		this.#deps.on_schedule?.();
		clearTimeout(this.#timer);
		this.#timer = setTimeout(() => {
			this.#timer = undefined;
			void this.load_clips();
		}, delay);
	}

	dispose(): void {
		clearTimeout(this.#timer);
		this.#timer = undefined;
	}
}

// Holds that keep clip-list reloads from starting or landing while a local
// change, a card drag or the settle time after a drop is in flight.
//
// Each change takes its own hold; a hold only ever moves its end later, and
// lifting one (a rejection, the end of the sweep) never cuts another short.
// A reload turned away by a hold is remembered and runs once when every hold
// has lapsed.

export interface Hold {
	/** Moves this hold's end to now + ms when that is later. */
	extend(ms: number): void;
	/** Ends this hold now. */
	lift(): void;
}

export class Guards {
	/** A card drag is running. */
	dragging = false;
	/** The settle time after a drop is running. */
	settling = false;

	readonly #holds = new Map<symbol, number>();
	readonly #on_lapse: () => void;
	#settle_timer: ReturnType<typeof setTimeout> | undefined;
	#lapse_timer: ReturnType<typeof setTimeout> | undefined;
	#missed = false;

	constructor(on_lapse: () => void) {
		this.#on_lapse = on_lapse;
	}

	// The latest end of the holds still running; lapsed ones are dropped here,
	// so the page never keeps (or walks) one per change it ever made.
	until(): number {
		const now = Date.now();
		let end = 0;
		for (const [key, value] of this.#holds) {
			if (value <= now) this.#holds.delete(key);
			else if (value > end) end = value;
		}
		return end;
	}

	blocked(): boolean {
		return this.dragging || this.settling || Date.now() < this.until();
	}

	/** How many holds are still running. */
	get held(): number {
		this.until();
		return this.#holds.size;
	}

	/** A new hold lasting ms from now. */
	hold(ms: number): Hold {
		this.until();
		const holds = this.#holds;
		const key = Symbol();
		let lifted = false;
		holds.set(key, Date.now() + ms);
		return {
			extend(more: number) {
				// A lapsed hold (already dropped) takes its new end all the same.
				if (lifted) return;
				holds.set(key, Math.max(holds.get(key) ?? 0, Date.now() + more));
			},
			lift: () => {
				lifted = true;
				if (holds.delete(key)) this.#arm();
			}
		};
	}

	start_drag(): void {
		this.dragging = true;
	}

	/** Ends a drag with its settle time; a newer drop restarts that time. */
	end_drag(settle_ms: number): void {
		this.dragging = false;
		this.settling = true;
		clearTimeout(this.#settle_timer);
		this.#settle_timer = setTimeout(() => {
			this.settling = false;
			this.#arm();
		}, settle_ms);
	}

	/** Records a reload that was turned away, to run when the holds lapse. */
	note_missed(): void {
		this.#missed = true;
		this.#arm();
	}

	dispose(): void {
		clearTimeout(this.#settle_timer);
		clearTimeout(this.#lapse_timer);
		this.#holds.clear();
		this.#missed = false;
	}

	// Wakes up when the latest hold ends; replays a missed reload when nothing blocks.
	#arm = (): void => {
		clearTimeout(this.#lapse_timer);
		this.#lapse_timer = undefined;
		if (!this.#missed) return;
		if (!this.blocked()) {
			this.#missed = false;
			this.#on_lapse();
			return;
		}
		if (this.dragging || this.settling) return; // re-armed when those end
		this.#lapse_timer = setTimeout(this.#arm, Math.max(0, this.until() - Date.now()));
	};
}

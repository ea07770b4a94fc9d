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

export function create_guards(on_lapse: () => void) {
	const holds = new Map<symbol, number>();
	let dragging = false;
	let settling = false;
	let settle_timer: ReturnType<typeof setTimeout> | undefined;
	let lapse_timer: ReturnType<typeof setTimeout> | undefined;
	let missed = false;

	// The latest end of the holds still running; lapsed ones are dropped here,
	// so the page never keeps (or walks) one per change it ever made.
	function until(): number {
		const now = Date.now();
		let end = 0;
		for (const [key, value] of holds) {
			if (value <= now) holds.delete(key);
			else if (value > end) end = value;
		}
		return end;
	}

	function blocked(): boolean {
		return dragging || settling || Date.now() < until();
	}

	// Wakes up when the latest hold ends; replays a missed reload when nothing blocks.
	function arm(): void {
		clearTimeout(lapse_timer);
		lapse_timer = undefined;
		if (!missed) return;
		if (!blocked()) {
			missed = false;
			on_lapse();
			return;
		}
		if (dragging || settling) return; // re-armed when those end
		lapse_timer = setTimeout(arm, Math.max(0, until() - Date.now()));
	}

	return {
		blocked,
		until,
		get dragging(): boolean {
			return dragging;
		},
		get settling(): boolean {
			return settling;
		},
		/** How many holds are still running. */
		get held(): number {
			until();
			return holds.size;
		},
		/** A new hold lasting ms from now. */
		hold(ms: number): Hold {
			until();
			const key = Symbol();
			let lifted = false;
			holds.set(key, Date.now() + ms);
			return {
				extend(more: number) {
					// A lapsed hold (already dropped) takes its new end all the same.
					if (lifted) return;
					holds.set(key, Math.max(holds.get(key) ?? 0, Date.now() + more));
				},
				lift() {
					lifted = true;
					if (holds.delete(key)) arm();
				}
			};
		},
		start_drag(): void {
			dragging = true;
		},
		/** Ends a drag with its settle time; a newer drop restarts that time. */
		end_drag(settle_ms: number): void {
			dragging = false;
			settling = true;
			clearTimeout(settle_timer);
			settle_timer = setTimeout(() => {
				settling = false;
				arm();
			}, settle_ms);
		},
		/** Records a reload that was turned away, to run when the holds lapse. */
		note_missed(): void {
			missed = true;
			arm();
		},
		dispose(): void {
			clearTimeout(settle_timer);
			clearTimeout(lapse_timer);
			holds.clear();
			missed = false;
		}
	};
}

export type Guards = ReturnType<typeof create_guards>;

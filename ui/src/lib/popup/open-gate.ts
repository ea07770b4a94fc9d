// Which deliveries of an open run: the native side sends each open up to three
// times with one number; opens without a number are only kept apart by time.

/** Opens without a number closer than this to the last accepted one are repeats. */
export const NUMBERLESS_OPEN_GAP_MS = 320;

export interface OpenGate {
	lastOpenSeq: number;
	lastOpenAt: number;
}

export const new_open_gate = (): OpenGate => ({ lastOpenSeq: -1, lastOpenAt: 0 });

/** The open's number when the delivery carries one. */
export function open_number(value: unknown): number | undefined {
	return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

/** Records and answers whether this delivery starts a new open. */
export function accept_open(gate: OpenGate, seq: number | undefined, now: number): boolean {
	if (seq !== undefined) {
		if (seq === gate.lastOpenSeq) return false;
		gate.lastOpenSeq = seq;
	} else if (now - gate.lastOpenAt < NUMBERLESS_OPEN_GAP_MS) {
		return false;
	}
	gate.lastOpenAt = now;
	return true;
}

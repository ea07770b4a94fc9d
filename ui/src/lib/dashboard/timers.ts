// Clip timers: the dial's steps and texts, the remaining time of a clip and
// the countdown texts of its island and menu row.

import type { BoardClip } from './board-clip';

/** A paused timer parks the stored expiry this far beyond its remaining time. */
export const PAUSE_PARK_SECS = 2_592_000;

function range(from: number, to: number, by: number): number[] {
	const out: number[] = [];
	for (let v = from; v <= to; v += by) out.push(v);
	return out;
}

/** The dial's 53 steps, in minutes. */
export const DIAL_STEPS: readonly number[] = [
	0,
	...range(1, 15, 1),
	...range(20, 55, 5),
	...range(60, 360, 30),
	...range(420, 1440, 60)
];
export const STEP_DEG = 6;
export const LAST_STEP = DIAL_STEPS.length - 1;
export const MAX_ANGLE = LAST_STEP * STEP_DEG;

export const PRESETS: readonly { label: string; minutes: number }[] = [
	{ label: 'Off', minutes: 0 },
	{ label: '5m', minutes: 5 },
	{ label: '30m', minutes: 30 },
	{ label: '1h', minutes: 60 },
	{ label: '6h', minutes: 360 },
	{ label: '24h', minutes: 1440 }
];

const RING_LABEL_MINUTES = [0, 5, 10, 15, 30, 45, 60, 180, 360, 720, 1080, 1440];

export function ring_labels(): { index: number; minutes: number; text: string }[] {
	return RING_LABEL_MINUTES.map((minutes) => ({
		index: DIAL_STEPS.indexOf(minutes),
		minutes,
		text: minutes === 0 ? 'off' : minutes < 60 ? `${minutes}m` : `${minutes / 60}h`
	}));
}

export function is_major_tick(minutes: number): boolean {
	return [0, 5, 15, 30, 45, 60].includes(minutes) || (minutes > 60 && minutes % 60 === 0);
}

export function clamp_index(index: number): number {
	return Math.min(LAST_STEP, Math.max(0, Math.round(index)));
}

export function index_at_angle(angle: number): number {
	return clamp_index(angle / STEP_DEG);
}

/**
 * Where a value stands on the dial: a step's own angle, or between two steps
 * in proportion for a value that is not one (a remaining time).
 */
export function angle_of_minutes(minutes: number): number {
	if (minutes <= 0) return 0;
	if (minutes >= DIAL_STEPS[LAST_STEP]) return MAX_ANGLE;
	for (let i = 1; i <= LAST_STEP; i++) {
		const hi = DIAL_STEPS[i];
		if (minutes <= hi) {
			const lo = DIAL_STEPS[i - 1];
			return (i - 1 + (minutes - lo) / (hi - lo)) * STEP_DEG;
		}
	}
	return MAX_ANGLE;
}

/** The shown angle: beyond either end the dial gives way less and less. */
export function rubber_band(angle: number): number {
	if (angle < 0) return -Math.min(14, Math.sqrt(-angle * 2.2));
	if (angle > MAX_ANGLE) return MAX_ANGLE + Math.min(14, Math.sqrt((angle - MAX_ANGLE) * 2.2));
	return angle;
}

export interface DialFace {
	big: string;
	unit: string;
}

export function dial_face(minutes: number): DialFace {
	if (minutes <= 0) return { big: 'Off', unit: 'NO TIMER' };
	if (minutes < 60) return { big: String(minutes), unit: minutes === 1 ? 'MINUTE' : 'MINUTES' };
	const hours = Math.floor(minutes / 60);
	const rest = minutes % 60;
	if (rest === 0) return { big: String(hours), unit: hours === 1 ? 'HOUR' : 'HOURS' };
	return { big: `${hours}:${String(rest).padStart(2, '0')}`, unit: 'HR  MIN' };
}

export function dial_value_text(minutes: number): string {
	if (minutes <= 0) return 'Off';
	const face = dial_face(minutes);
	return `${face.big} ${face.unit}`;
}

/** The line under the presets: when the clip would go. */
export function dial_ends_text(minutes: number, now = new Date()): string {
	if (minutes <= 0) return 'Clip stays until you delete it';
	const end = new Date(now.getTime() + minutes * 60_000);
	const same_day =
		end.getFullYear() === now.getFullYear() && end.getMonth() === now.getMonth() && end.getDate() === now.getDate();
	const time = `${end.getHours()}:${String(end.getMinutes()).padStart(2, '0')}`;
	return `Disappears ${same_day ? 'at' : 'tomorrow at'} ${time}`;
}

/** Seconds left on a clip's timer: the paused remainder, else until its expiry. */
export function timer_remaining(
	clip: Pick<BoardClip, 'id' | 'expiresAt'>,
	paused: Readonly<Record<string, number>>,
	now_secs: number
): number {
	const key = String(clip.id);
	if (Object.hasOwn(paused, key)) return paused[key];
	if (clip.expiresAt === null) return 0;
	return Math.max(0, clip.expiresAt - now_secs);
}

export function has_timer(
	clip: Pick<BoardClip, 'id' | 'expiresAt'>,
	paused: Readonly<Record<string, number>>,
	now_secs: number
): boolean {
	return Object.hasOwn(paused, String(clip.id)) || timer_remaining(clip, paused, now_secs) > 0;
}

/** The minutes the dial opens on for a clip with `remaining` seconds left. */
export function dial_open_minutes(remaining: number): number {
	return remaining > 0 ? Math.max(1, Math.round(remaining / 60)) : 5;
}

const two = (n: number) => String(n).padStart(2, '0');

/** The island's countdown: h:mm:ss with hours, else mm:ss. */
export function countdown_text(secs: number): string {
	const s = Math.max(0, Math.floor(secs));
	const h = Math.floor(s / 3600);
	const m = Math.floor((s % 3600) / 60);
	return h > 0 ? `${h}:${two(m)}:${two(s % 60)}` : `${two(m)}:${two(s % 60)}`;
}

/** The menu row's value: "1h 05m 09s" from an hour up, else "4:09". */
export function menu_remaining_text(secs: number): string {
	const s = Math.max(0, Math.floor(secs));
	const h = Math.floor(s / 3600);
	const m = Math.floor((s % 3600) / 60);
	return h > 0 ? `${h}h ${two(m)}m ${two(s % 60)}s` : `${Math.floor(s / 60)}:${two(s % 60)}`;
}

export type WheelMove = { kind: 'step'; by: 1 | -1 } | { kind: 'free'; degrees: number } | null;

/**
 * One wheel event on the dial: a notched wheel (line or page deltas, or whole
 * deltas of 50 and more) moves one step; a touchpad moves the dial freely.
 */
export function wheel_move(delta_x: number, delta_y: number, delta_mode: number): WheelMove {
	const delta = Math.abs(delta_y) >= Math.abs(delta_x) ? delta_y : delta_x;
	if (delta === 0) return null;
	if (delta_mode !== 0 || (Number.isInteger(delta) && Math.abs(delta) >= 50)) {
		return { kind: 'step', by: delta < 0 ? 1 : -1 };
	}
	return { kind: 'free', degrees: -0.22 * delta };
}

/** An angle difference brought within -180..180. */
export function wrap_degrees(delta: number): number {
	let d = delta % 360;
	if (d > 180) d -= 360;
	if (d < -180) d += 360;
	return d;
}

// Setting, ending, pausing and resuming a clip's timer. The list and the
// paused entries change first; a refused `set_clip_timer` puts back what it
// changed of that one clip, leaving other clips' pauses that landed meanwhile.

import { invoke } from '$lib/platform';
import type { Board } from './board.svelte';
import { PAUSE_PARK_SECS, timer_remaining } from './timers';

const TIMER_GUARD_MS = 800;

const now_secs = () => Math.floor(Date.now() / 1000);

function without<T>(map: Readonly<Record<string, T>>, id: number): Record<string, T> {
	const next = { ...map };
	delete next[String(id)];
	return next;
}

async function call_timer(
	board: Board,
	id: number,
	duration: number | null,
	expires: number | null | undefined,
	paused_after: number | undefined
): Promise<boolean> {
	const clip = board.find(id);
	if (!clip) return false;
	const key = String(id);
	const expires_before = clip.expiresAt;
	const paused_before: number | undefined = board.paused[key];
	board.hold(TIMER_GUARD_MS);
	board.set_paused(with_entry(board.paused, id, paused_after));
	if (expires !== undefined) board.update(id, { expiresAt: expires });
	try {
		await invoke('set_clip_timer', { id, durationSecs: duration });
		return true;
	} catch (error) {
		console.error('Failed to set clip timer:', error);
		board.update(id, { expiresAt: expires_before });
		board.set_paused(with_entry(board.paused, id, paused_before));
		return false;
	}
}

/** `map` with the clip's entry set to `value`, or without it for undefined. */
function with_entry(
	map: Readonly<Record<string, number>>,
	id: number,
	value: number | undefined
): Record<string, number> {
	return value === undefined ? without(map, id) : { ...map, [String(id)]: value };
}

/** Puts the clip's sticker aside when a timer is set; the first backup is the one kept. */
export function backup_timer_sticker(board: Board, id: number): void {
	if (String(id) in board.backup) return;
	board.set_backup({ ...board.backup, [String(id)]: board.clip_sticker(id) });
}

export function restore_timer_sticker(board: Board, id: number): void {
	const kept = board.backup[String(id)];
	if (kept === undefined) return;
	board.set_backup(without(board.backup, id));
	if (kept !== 'none') board.set_clip_sticker(id, kept);
}

/** The dial's Save: a new timer, or none for 0 minutes. Answers whether the store took it. */
export async function set_clip_timer_minutes(board: Board, id: number, minutes: number): Promise<boolean> {
	const seconds = minutes * 60;
	if (board.expanded_island === id) board.expanded_island = null;
	const ok = await call_timer(
		board,
		id,
		seconds === 0 ? null : seconds,
		seconds === 0 ? null : now_secs() + seconds,
		undefined
	);
	if (!ok) return false;
	if (seconds === 0) {
		restore_timer_sticker(board, id);
	} else {
		backup_timer_sticker(board, id);
		board.set_clip_sticker(id, 'none');
		if (board.open_menu === id) board.open_menu = null;
		if (board.copied === id) board.copied = null;
	}
	return true;
}

export async function end_clip_timer(board: Board, id: number): Promise<boolean> {
	if (board.expanded_island === id) board.expanded_island = null;
	const ok = await call_timer(board, id, null, null, undefined);
	if (ok) restore_timer_sticker(board, id);
	return ok;
}

/** Pausing parks the stored expiry 30 days beyond the remaining time. */
export async function pause_clip_timer(board: Board, id: number): Promise<boolean> {
	const clip = board.find(id);
	if (!clip) return false;
	const left = timer_remaining(clip, board.paused, now_secs());
	if (left <= 0) return false;
	return call_timer(board, id, left + PAUSE_PARK_SECS, undefined, left);
}

export async function resume_clip_timer(board: Board, id: number): Promise<boolean> {
	const left = board.paused[String(id)];
	if (left === undefined || !(left > 0)) {
		board.set_paused(without(board.paused, id));
		return false;
	}
	return call_timer(board, id, left, now_secs() + left, undefined);
}

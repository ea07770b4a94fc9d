// Named events: the native side hands each one to this window's `dispatch`,
// which fans it out to the page's listeners.

import { internals, invoke } from './bridge';

export interface CorvaneEvent<T> {
	event: string;
	payload: T;
}

export type EventHandler<T> = (event: CorvaneEvent<T>) => void;
export type UnlistenFn = () => void;

const listeners = new Map<string, Set<EventHandler<unknown>>>();

function dispatch(event: string, payload: unknown): void {
	// A copy, so handlers that unlisten while running do not disturb the loop.
	for (const handler of [...(listeners.get(event) ?? [])]) {
		try {
			handler({ event, payload });
		} catch (error) {
			console.error(`Listener of ${event} failed:`, error);
		}
	}
}

internals().dispatch = dispatch;

function remove(event: string, handler: EventHandler<unknown>): boolean {
	const set = listeners.get(event);
	if (!set?.delete(handler)) return false;
	if (set.size === 0) listeners.delete(event);
	return true;
}

/**
 * Calls `handler` with every `event` this window receives until the answered
 * function is called. Rejects with the native text when the listen is refused.
 */
export async function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
	const entry = handler as EventHandler<unknown>;
	// Registered at once, so an event that arrives while the native side records
	// the listen is not lost.
	if (!listeners.has(event)) listeners.set(event, new Set());
	listeners.get(event)!.add(entry);
	try {
		await invoke('plugin:event|listen', { event });
	} catch (error) {
		remove(event, entry);
		throw error;
	}
	return () => {
		if (remove(event, entry)) invoke('plugin:event|unlisten', { event }).catch(() => {});
	};
}

/** Like `listen`, for the next `event` only. */
export async function once<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
	let unlisten: UnlistenFn | undefined;
	let fired = false;
	const off = await listen<T>(event, (e) => {
		if (fired) return;
		fired = true;
		unlisten?.();
		handler(e);
	});
	unlisten = off;
	if (fired) off(); // it came while the listen was being recorded
	return off;
}

/** Sends `event` with `payload` to every window, this one included. */
export async function emit(event: string, payload?: unknown): Promise<void> {
	await invoke('plugin:event|emit', { event, payload: payload ?? null });
}

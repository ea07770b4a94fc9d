// Safe access to the shared local storage of this page's window. A store that
// is missing, full or refused never throws at the pages: reads give nothing,
// writes report false.

import { pageWindow } from '$lib/platform';

function store(): Storage | null {
	try {
		return pageWindow().localStorage ?? null;
	} catch {
		return null;
	}
}

/** The stored text, or null when absent or unreadable. */
export function read_text(key: string): string | null {
	try {
		return store()?.getItem(key) ?? null;
	} catch {
		return null;
	}
}

/** Stores `value`; false when the store refused it. */
export function write_text(key: string, value: string): boolean {
	try {
		const s = store();
		if (!s) return false;
		s.setItem(key, value);
		return true;
	} catch {
		return false;
	}
}

export function remove_key(key: string): void {
	try {
		store()?.removeItem(key);
	} catch {
		// nothing stored, nothing to remove
	}
}

/** Stores the whole value as compact JSON. */
export function write_json(key: string, value: unknown): boolean {
	return write_text(key, JSON.stringify(value));
}

/**
 * What a reader does with a stored value it cannot use (not JSON, or not of
 * the key's shape): `remove` deletes the key and reads as absent, `ignore`
 * reads as absent and keeps the key, `throw` stops the caller's reading with a
 * `StoredValueError` so it keeps what it held before.
 */
export type OnBad = 'remove' | 'ignore' | 'throw';

export class StoredValueError extends Error {
	constructor(readonly key: string) {
		super(`The stored value of ${key} cannot be read`);
	}
}

/**
 * Reads `key` as JSON and passes it through `shape`, which answers the usable
 * value or undefined. Absent keys read as null; unusable values as `on_bad` says.
 */
export function read_json<T>(key: string, shape: (value: unknown) => T | undefined, on_bad: OnBad): T | null {
	const raw = read_text(key);
	if (raw === null) return null;
	let value: T | undefined;
	try {
		value = shape(JSON.parse(raw));
	} catch {
		value = undefined;
	}
	if (value !== undefined) return value;
	if (on_bad === 'throw') throw new StoredValueError(key);
	if (on_bad === 'remove') remove_key(key);
	return null;
}

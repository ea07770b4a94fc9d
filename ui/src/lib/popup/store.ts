// What the popup keeps in client storage, as the page uses it. Keys, formats
// and damaged values are the shared state module's; `storage_store.ts` binds
// this to it.

import type { CategoryData } from './categories';

export type IdMap = Record<string, string>;

export interface PopupStore {
	/** The stored clip order; `previous` when the stored value is not a list. */
	priority(previous: readonly number[]): number[];
	titles(): IdMap;
	stickers(): IdMap;
	backups(): IdMap;
	paused_timers(): Record<string, number>;
	/** Labels, custom spaces, colours and symbols (seeded and written back), category order. */
	categories(previous: CategoryData): CategoryData;
	theme(): 'light' | 'dark';
	write_priority(ids: readonly number[]): void;
	/** Sets (trimmed) or, when empty, removes a title; answers the titles. */
	set_title(id: number, title: string): IdMap;
	/** Drops a deleted clip's title, sticker and sticker backup. */
	forget(id: number): void;
	/** Drops titles and stickers of clips not loaded, unless the list was cut at its limit. */
	prune(ids: ReadonlySet<number>, listed: number): { titles?: IdMap; stickers?: IdMap };
	/** Clearing the history drops titles, stickers and sticker backups. */
	remove_clip_maps(): void;
	/** Calls back with the key and new value of storage changes made by other windows. */
	on_change(handler: (key: string | null, value: string | null) => void): () => void;
}

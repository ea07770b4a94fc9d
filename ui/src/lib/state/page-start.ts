// What the dashboard and popup do with storage first thing at mount.

import { read_categories } from './categories';
import { run_storage_migration } from './migration';
import {
	read_clip_priority_order,
	read_clip_stickers,
	read_clip_titles,
	read_paused_timers,
	read_timer_sticker_backup
} from './readers';

/**
 * Reads every key as the dashboard and popup do at start, so each damaged
 * value is repaired by its own rule (removed, or kept and read as empty) and
 * the colours and symbols are seeded, whatever the page reads later.
 */
export function repair_storage(): void {
	read_categories();
	read_clip_priority_order();
	read_clip_titles();
	read_clip_stickers();
	read_timer_sticker_backup();
	read_paused_timers();
}

/**
 * The defaults migration, then the seeding and repair of every key. Answers
 * false when the migration reloads the page: the rest of that start must not run.
 */
export function prepare_storage(reload?: () => void): boolean {
	if (!run_storage_migration(reload)) return false;
	repair_storage();
	return true;
}

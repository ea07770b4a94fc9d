// What the dashboard and popup do with storage first thing at mount.

import { run_storage_migration } from './migration';
import { seed_defaults } from './seeding';

/**
 * The defaults migration, then the colour and symbol seeding. Answers false
 * when the migration reloads the page: the rest of that start must not run.
 */
export function prepare_storage(reload?: () => void): boolean {
	if (!run_storage_migration(reload)) return false;
	seed_defaults();
	return true;
}

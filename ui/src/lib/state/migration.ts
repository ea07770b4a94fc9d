// The one-time defaults migration the dashboard and popup run first at start.

import { pageWindow } from '$lib/platform';
import { STORAGE_KEYS as K } from './keys';
import { read_text, remove_key, write_text } from './storage';

const done = (): boolean => (read_text(K.migratedDefaultsV2) ?? '') !== '';

/**
 * Moves a v3 mark to v2; on a first start sets v2 and reloads the page once.
 * Answers false when the page is reloading (the caller stops its start-up).
 * The reload happens only when the mark reads back, so a store that drops
 * writes cannot make the page reload for ever.
 */
export function run_storage_migration(reload: () => void = () => pageWindow().location.reload()): boolean {
	if (!done() && read_text(K.migratedDefaultsV3) !== null) {
		remove_key(K.migratedDefaultsV3);
		write_text(K.migratedDefaultsV2, 'true');
	}
	if (done()) return true;
	write_text(K.migratedDefaultsV2, 'true');
	if (read_text(K.migratedDefaultsV2) !== 'true') return true;
	reload();
	return false;
}

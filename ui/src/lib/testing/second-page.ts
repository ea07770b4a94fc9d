// Loading a second page's modules in the same test: a fresh copy of every
// module, pointed at the frame's window before any of them runs.

import { vi } from 'vitest';

/**
 * Imports modules for the page in `win` (a frame from `FakeBridge.openPage`):
 * the module registry is reset, the fresh platform layer is pointed at `win`,
 * then `load` runs its imports, which all share that fresh copy. Modules the
 * test imported before keep serving the first page.
 *
 *     const popup = bridge.openPage('popup');
 *     const state = await loadPageModules(popup.window, () => import('$lib/state'));
 */
export async function loadPageModules<T>(win: Window, load: () => Promise<T>): Promise<T> {
	vi.resetModules();
	const { setPageWindow } = await import('../platform/page-window');
	setPageWindow(win);
	return load();
}

// The window this page's code runs against. It is the global window in the
// program; a test that loads a second page into a same-origin frame points a
// fresh copy of the modules at the frame's window before they first run.

let current: Window | undefined;

/** The window whose bridge, storage and notices this page uses. */
export function pageWindow(): Window {
	return current ?? window;
}

/** Points this copy of the page modules at `target` (undefined: the global window). */
export function setPageWindow(target: Window | undefined): void {
	current = target;
}

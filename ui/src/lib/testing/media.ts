// jsdom has no media queries; pages ask one, the reduced-motion request. This
// stand-in answers it from a switch that tests can flip.

let reduced = false;
const watchers = new Set<MediaQueryList>();

function matches(query: string): boolean {
	return /prefers-reduced-motion:\s*reduce/.test(query) ? reduced : false;
}

function mediaQueryList(query: string): MediaQueryList {
	const target = new EventTarget();
	const list = Object.assign(target, {
		media: query,
		onchange: null,
		get matches() {
			return matches(query);
		},
		addListener: (fn: (e: MediaQueryListEvent) => void) => target.addEventListener('change', fn as EventListener),
		removeListener: (fn: (e: MediaQueryListEvent) => void) => target.removeEventListener('change', fn as EventListener)
	}) as unknown as MediaQueryList;
	watchers.add(list);
	return list;
}

/** Installs `matchMedia` on `win` where it is missing. */
export function installMatchMedia(win: Window = window): void {
	if (typeof win.matchMedia !== 'function') win.matchMedia = mediaQueryList;
}

/** Sets the system's reduced-motion request for the test (false after each test). */
export function setReducedMotion(on: boolean): void {
	if (reduced === on) return;
	reduced = on;
	for (const list of watchers) {
		if (/prefers-reduced-motion/.test(list.media)) list.dispatchEvent(new Event('change'));
	}
}

// The names of the events that pass between the native side and the pages, or
// from one page to another. The native side names the same events in
// src/base/event_names.h: a name changed here must change there too.

export const EVENTS = {
	clipsChanged: 'clips-changed',
	clipboardPausedChanged: 'clipboard-paused-changed',
	queueUpdated: 'queue-updated',
	queueEmpty: 'queue-empty',
	settingsChanged: 'settings-changed',
	settingsOpen: 'settings-open',
	controlOpen: 'control-open',
	popupOpen: 'popup-open',
	popupClose: 'popup-close',
	shortcutChanged: 'shortcut-changed',
	pasteQueueShortcutChanged: 'paste-queue-shortcut-changed',
	universalPasteChanged: 'universal-paste-changed',
	updateAvailable: 'app-update-available',
	updateProgress: 'app-update-progress',
	updateInstalled: 'app-update-installed',
	updateFailed: 'app-update-failed',
	// The notch island's own events; no native backend sends them yet.
	notchMetrics: 'notch-metrics',
	notchCopy: 'notch-copy',
	notchHover: 'notch-hover',
	notchPointer: 'notch-pointer'
} as const;

export type EventName = (typeof EVENTS)[keyof typeof EVENTS];

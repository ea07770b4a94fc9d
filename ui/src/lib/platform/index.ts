// The page-side interface to the native program: commands, events, windows,
// the application's identity, the opener and the process.

export { invoke, type Args } from './bridge';
export { pageWindow, setPageWindow } from './page-window';
export { emit, listen, once, type CorvaneEvent, type EventHandler, type UnlistenFn } from './event';
export { EVENTS, type EventName } from './event-names';
export {
	CorvaneWindow,
	FOCUS_EVENT,
	RESIZE_EVENT,
	getAllWindows,
	getCurrentWindow,
	getWindowByLabel,
	type Monitor
} from './window';
export { LogicalPosition, LogicalSize, PhysicalPosition, PhysicalSize } from './dpi';
export { getIdentifier, getName, getVersion } from './app';
export { openUrl } from './opener';
export { exit, relaunch } from './process';

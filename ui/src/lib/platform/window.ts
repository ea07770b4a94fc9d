// Operations on a window, addressed by its label; the native side checks each
// against what the calling window is granted.

import { internals, invoke, type Args } from './bridge';
import { listen, type EventHandler, type UnlistenFn } from './event';
import { LogicalPosition, LogicalSize, PhysicalPosition, PhysicalSize } from './dpi';

export interface Monitor {
	name: string | null;
	size: PhysicalSize;
	position: PhysicalPosition;
	/** The part not taken by panels and docks, when the native side knows it. */
	workArea?: { size: PhysicalSize; position: PhysicalPosition };
	scaleFactor: number;
}

interface RawRect {
	size: { width: number; height: number };
	position: { x: number; y: number };
}

interface RawMonitor extends RawRect {
	name: string | null;
	workArea?: RawRect;
	scaleFactor: number;
}

function toRect(raw: RawRect): { size: PhysicalSize; position: PhysicalPosition } {
	return {
		size: new PhysicalSize(raw.size.width, raw.size.height),
		position: new PhysicalPosition(raw.position.x, raw.position.y)
	};
}

type Size = LogicalSize | PhysicalSize;
type Position = LogicalPosition | PhysicalPosition;

function toMonitor(raw: RawMonitor | null): Monitor | null {
	if (!raw) return null;
	return {
		name: raw.name,
		...toRect(raw),
		...(raw.workArea ? { workArea: toRect(raw.workArea) } : {}),
		scaleFactor: raw.scaleFactor
	};
}

/** Focus changes of this page's own window: true when it gains focus. */
export const FOCUS_EVENT = 'corvane://focus';
/** Size changes of this page's own window, in physical pixels. */
export const RESIZE_EVENT = 'corvane://resize';

export class CorvaneWindow {
	constructor(readonly label: string) {}

	private call<T = null>(op: string, args: Args = {}): Promise<T> {
		return invoke<T>(`plugin:window|${op}`, { label: this.label, ...args });
	}

	show = (): Promise<void> => this.call('show').then(() => {});
	hide = (): Promise<void> => this.call('hide').then(() => {});
	setFocus = (): Promise<void> => this.call('set_focus').then(() => {});
	close = (): Promise<void> => this.call('close').then(() => {});
	minimize = (): Promise<void> => this.call('minimize').then(() => {});
	maximize = (): Promise<void> => this.call('maximize').then(() => {});
	unmaximize = (): Promise<void> => this.call('unmaximize').then(() => {});
	toggleMaximize = (): Promise<void> => this.call('internal_toggle_maximize').then(() => {});
	startDragging = (): Promise<void> => this.call('start_dragging').then(() => {});

	isMaximized = (): Promise<boolean> => this.call<boolean>('is_maximized');
	isVisible = (): Promise<boolean> => this.call<boolean>('is_visible');
	isFocused = (): Promise<boolean> => this.call<boolean>('is_focused');
	title = (): Promise<string> => this.call<string>('title');
	scaleFactor = (): Promise<number> => this.call<number>('scale_factor');

	setIgnoreCursorEvents = (value: boolean): Promise<void> =>
		this.call('set_ignore_cursor_events', { value }).then(() => {});
	setAlwaysOnTop = (value: boolean): Promise<void> => this.call('set_always_on_top', { value }).then(() => {});
	setSize = (size: Size): Promise<void> =>
		this.call('set_size', {
			value: { type: size.type, width: size.width, height: size.height }
		}).then(() => {});
	setPosition = (position: Position): Promise<void> =>
		this.call('set_position', {
			value: { type: position.type, x: position.x, y: position.y }
		}).then(() => {});

	innerSize = (): Promise<PhysicalSize> => this.size('inner_size');
	outerSize = (): Promise<PhysicalSize> => this.size('outer_size');
	innerPosition = (): Promise<PhysicalPosition> => this.position('inner_position');
	outerPosition = (): Promise<PhysicalPosition> => this.position('outer_position');

	currentMonitor = (): Promise<Monitor | null> => this.call<RawMonitor | null>('current_monitor').then(toMonitor);
	primaryMonitor = (): Promise<Monitor | null> => this.call<RawMonitor | null>('primary_monitor').then(toMonitor);
	availableMonitors = (): Promise<Monitor[]> =>
		this.call<RawMonitor[]>('available_monitors').then((list) => list.map((m) => toMonitor(m)!));

	/** Focus changes; the native side sends them only to the window's own page. */
	onFocusChanged = (handler: EventHandler<boolean>): Promise<UnlistenFn> => listen<boolean>(FOCUS_EVENT, handler);

	/** Size changes in physical pixels; sent only to the window's own page. */
	onResized = (handler: EventHandler<PhysicalSize>): Promise<UnlistenFn> =>
		listen<{ width: number; height: number }>(RESIZE_EVENT, ({ event, payload }) =>
			handler({ event, payload: new PhysicalSize(payload.width, payload.height) })
		);

	private async size(op: string): Promise<PhysicalSize> {
		const { width, height } = await this.call<{ width: number; height: number }>(op);
		return new PhysicalSize(width, height);
	}

	private async position(op: string): Promise<PhysicalPosition> {
		const { x, y } = await this.call<{ x: number; y: number }>(op);
		return new PhysicalPosition(x, y);
	}
}

/** The window this page runs in. */
export function getCurrentWindow(): CorvaneWindow {
	return new CorvaneWindow(internals().label ?? 'main');
}

/** The labels of every window of the program. */
export function getAllWindows(): Promise<string[]> {
	return invoke<string[]>('plugin:window|get_all_windows', {});
}

/** Another window by its label, or null when the program has none of that label. */
export async function getWindowByLabel(label: string): Promise<CorvaneWindow | null> {
	const labels = await getAllWindows();
	return labels.includes(label) ? new CorvaneWindow(label) : null;
}

// A stand-in for the native program in page tests: it installs the script
// message handler and the shared internals object on a window, answers each
// command from a table, records every call, and hands events to the page the way
// the native side does (`emit` reaches every page, the sender included).
//
// Nothing here uses timers, so tests may run under vi.useFakeTimers(); answers
// and loop-backs travel on promise jobs only.

import type { Args } from '../platform/bridge';

/** One command the page sent. */
export interface Call {
	cmd: string;
	args: Args;
	/** The label of the window that sent it. */
	label: string;
}

/** What a command answers: a value, a function of its arguments, or `rejection(text)`. */
export type Answer = unknown | ((args: Args, call: Call) => unknown);

const REJECT = Symbol('rejection');
interface Rejection {
	[REJECT]: string;
}

/** An answer that makes the command reject with `text`, as a native refusal does. */
export function rejection(text: string): Rejection {
	return { [REJECT]: text };
}

function isRejection(value: unknown): value is Rejection {
	return typeof value === 'object' && value !== null && REJECT in value;
}

export interface FakeBridgeOptions {
	/** The window label the native side gives the page; default "main". */
	label?: string;
	/** The window to install on; default the global window. */
	window?: Window;
	/** Initial answers by command name. */
	answers?: Record<string, Answer>;
}

export interface FakeBridge {
	readonly label: string;
	readonly window: Window;
	/** Every command this page sent, in order. */
	readonly calls: Call[];
	/** Sets the answer of `cmd`: a function of its arguments (may throw or be async)… */
	answer(cmd: string, fn: (args: Args, call: Call) => unknown): FakeBridge;
	/** …or a value (`rejection(text)` to reject). */
	answer(cmd: string, value: unknown): FakeBridge;
	/** Makes `cmd` reject with `text`. */
	reject(cmd: string, text: string): FakeBridge;
	/** The argument objects of every call of `cmd`. */
	callsOf(cmd: string): Args[];
	/** Forgets the recorded calls. */
	clearCalls(): void;
	/** Whether the page currently listens to `event`. */
	listening(event: string): boolean;
	/** Events this page sent with `plugin:event|emit`, in order. */
	emitted(event?: string): { event: string; payload: unknown }[];
	/** Delivers a native event to this page only. */
	dispatch(event: string, payload?: unknown): void;
	/** Delivers a native event to every page of this program (this one and its opened pages). */
	broadcast(event: string, payload?: unknown): void;
	/**
	 * Opens a second page of the same program in a same-origin frame, with its
	 * own bridge. It shares local storage with this page, storage notices go
	 * only to the other window, and `emit` from either page reaches both.
	 * Load the modules for it with `loadPageModules`.
	 */
	openPage(label: string, answers?: Record<string, Answer>): FakeBridge;
	/** Removes this bridge's handler and label (and the frames it opened) from its window. */
	uninstall(): void;
}

interface Hub {
	pages: FakeBridge[];
}

const WINDOW_LABELS = ['main', 'popup', 'control', 'settings'];

function deliver(win: Window, event: string, payload: unknown): void {
	win.__CORVANE_INTERNALS__?.dispatch?.(event, payload ?? null);
}

function install(options: FakeBridgeOptions, hub: Hub): FakeBridge {
	const win = options.window ?? window;
	const label = options.label ?? 'main';
	const calls: Call[] = [];
	const listens = new Map<string, number>();
	const frames: HTMLIFrameElement[] = [];

	const answers = new Map<string, Answer>([
		['plugin:app|version', '2.2.1'],
		['plugin:app|name', 'Corvane'],
		['plugin:window|get_all_windows', WINDOW_LABELS],
		[
			'plugin:event|listen',
			({ event }: Args) => {
				listens.set(String(event), (listens.get(String(event)) ?? 0) + 1);
				return null;
			}
		],
		[
			'plugin:event|unlisten',
			({ event }: Args) => {
				const n = (listens.get(String(event)) ?? 0) - 1;
				if (n > 0) listens.set(String(event), n);
				else listens.delete(String(event));
				return null;
			}
		],
		[
			'plugin:event|emit',
			({ event, payload }: Args) => {
				// The native side posts the event to every window's loop; it arrives
				// after the answer.
				Promise.resolve().then(() => bridge.broadcast(String(event), payload));
				return null;
			}
		],
		[
			'plugin:event|emit_to',
			({ label: to, event, payload }: Args) => {
				Promise.resolve().then(() => {
					for (const page of hub.pages) if (page.label === to) page.dispatch(String(event), payload);
				});
				return null;
			}
		]
	]);
	for (const [cmd, value] of Object.entries(options.answers ?? {})) answers.set(cmd, value);

	async function postMessage({ cmd, args }: { cmd: string; args: Args }): Promise<unknown> {
		const call: Call = { cmd, args: structuredClone(args ?? {}), label };
		calls.push(call);
		let value = answers.has(cmd) ? answers.get(cmd) : null;
		try {
			if (typeof value === 'function') value = await value(call.args, call);
			else value = await value;
		} catch (error) {
			throw error instanceof Error ? error : new Error(String(error));
		}
		if (isRejection(value)) throw new Error(value[REJECT]);
		// Answers travel as JSON, so the page never holds the test's own objects.
		return value === undefined ? null : structuredClone(value);
	}

	const bridge: FakeBridge = {
		label,
		window: win,
		calls,
		answer(cmd: string, value: Answer) {
			answers.set(cmd, value);
			return bridge;
		},
		reject(cmd, text) {
			answers.set(cmd, rejection(text));
			return bridge;
		},
		callsOf: (cmd) => calls.filter((c) => c.cmd === cmd).map((c) => c.args),
		clearCalls: () => void calls.splice(0),
		listening: (event) => (listens.get(event) ?? 0) > 0,
		emitted: (event) =>
			calls
				.filter((c) => c.cmd === 'plugin:event|emit' && (event === undefined || c.args.event === event))
				.map((c) => ({ event: String(c.args.event), payload: c.args.payload ?? null })),
		dispatch: (event, payload = null) => deliver(win, event, payload),
		broadcast(event, payload = null) {
			for (const page of [...hub.pages]) page.dispatch(event, payload);
		},
		openPage(pageLabel, pageAnswers) {
			const frame = win.document.createElement('iframe');
			win.document.body.appendChild(frame);
			frames.push(frame);
			return install({ label: pageLabel, window: frame.contentWindow!, answers: pageAnswers }, hub);
		},
		uninstall() {
			for (const frame of frames) frame.remove();
			hub.pages.splice(hub.pages.indexOf(bridge), 1);
			delete win.webkit;
			// The internals object stays: page modules loaded earlier hold their
			// `dispatch` on it, as they would in the program.
			if (win.__CORVANE_INTERNALS__) delete win.__CORVANE_INTERNALS__.label;
		}
	};

	win.webkit = { messageHandlers: { corvane: { postMessage } } };
	// Keep an internals object the page modules already hold (their `dispatch`
	// lives on it); only the label is the native side's to set.
	win.__CORVANE_INTERNALS__ = Object.assign(win.__CORVANE_INTERNALS__ ?? {}, { label });
	hub.pages.push(bridge);
	return bridge;
}

/** Installs a fake native program on the page's window (the global one by default). */
export function installFakeBridge(options: FakeBridgeOptions = {}): FakeBridge {
	return install(options, { pages: [] });
}

/** Lets pending promise jobs (answers, loop-backs, handlers) run; safe under fake timers. */
export async function settle(rounds = 20): Promise<void> {
	for (let i = 0; i < rounds; i++) await Promise.resolve();
}

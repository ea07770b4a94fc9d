// The page's side of the native bridge: named commands with a JSON argument
// object, answered through the web view's script message handler.

import { pageWindow } from './page-window';

export type Args = Record<string, unknown>;

interface MessageHandler {
	postMessage(message: { cmd: string; args: Args; answer?: 'text' }): Promise<unknown>;
}

export interface Internals {
	/** The label of the window this page runs in, set by the native side. */
	label?: string;
	/** Called by the native side with every event for this window. */
	dispatch?: (event: string, payload: unknown) => void;
	/** Set by the native side when it answers `answer: 'text'` calls with JSON text. */
	textAnswers?: boolean;
}

declare global {
	interface Window {
		__CORVANE_INTERNALS__?: Internals;
		webkit?: { messageHandlers?: { corvane?: MessageHandler } };
	}
}

/** The object the native side shares with the page, created when absent. */
export function internals(): Internals {
	const win = pageWindow();
	win.__CORVANE_INTERNALS__ ??= {};
	return win.__CORVANE_INTERNALS__;
}

/**
 * Runs a native command and answers its JSON result. A refusal or failure
 * rejects with the native error text as a plain string.
 */
export async function invoke<T = unknown>(cmd: string, args: Args = {}): Promise<T> {
	const handler = pageWindow().webkit?.messageHandlers?.corvane;
	if (!handler) throw `Command ${cmd} cannot run: the native bridge is missing`;
	try {
		// A large answer (a clip list) crosses from the native side fastest as
		// one string, parsed here.
		if (window.__CORVANE_INTERNALS__?.textAnswers) {
			const text = await handler.postMessage({ cmd, args, answer: 'text' });
			return JSON.parse(text as string) as T;
		}
		return (await handler.postMessage({ cmd, args })) as T;
	} catch (error) {
		throw error instanceof Error ? error.message : String(error);
	}
}

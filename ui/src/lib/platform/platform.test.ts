import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type Module = typeof import('./index');
type Answer = (cmd: string, args: Record<string, unknown>) => unknown;

// A stand-in for the native side: records every message and answers by `answer`
// (a thrown Error becomes a rejection, as the web view's reply does).
let calls: { cmd: string; args: Record<string, unknown> }[];
let answer: Answer;
let platform: Module;

async function load(label?: string): Promise<Module> {
	vi.resetModules();
	window.__CORVANE_INTERNALS__ = label === undefined ? undefined : { label };
	return import('./index');
}

function deliver(event: string, payload: unknown): void {
	window.__CORVANE_INTERNALS__!.dispatch!(event, payload);
}

beforeEach(async () => {
	calls = [];
	answer = () => null;
	window.webkit = {
		messageHandlers: {
			corvane: {
				postMessage: async ({ cmd, args }) => {
					calls.push({ cmd, args });
					return answer(cmd, args);
				}
			}
		}
	};
	platform = await load('popup');
});

afterEach(() => {
	delete window.webkit;
	delete window.__CORVANE_INTERNALS__;
});

describe('invoke', () => {
	it('sends the command with its arguments and answers the native value', async () => {
		answer = (cmd) => (cmd === 'get_clips' ? [['hello', 'text']] : null);
		await expect(platform.invoke('get_clips', { limit: 5 })).resolves.toEqual([['hello', 'text']]);
		await expect(platform.invoke('clear_queue')).resolves.toBeNull();
		expect(calls).toEqual([
			{ cmd: 'get_clips', args: { limit: 5 } },
			{ cmd: 'clear_queue', args: {} }
		]);
	});

	it('asks for JSON text where the native side offers it, and parses it', async () => {
		window.__CORVANE_INTERNALS__!.textAnswers = true;
		const messages: unknown[] = [];
		window.webkit!.messageHandlers!.corvane!.postMessage = async (message) => {
			messages.push(message);
			return JSON.stringify(message.cmd === 'get_clip_content' ? 'a "quoted" text' : [['hi', 'text', 1]]);
		};
		await expect(platform.invoke('get_clips')).resolves.toEqual([['hi', 'text', 1]]);
		await expect(platform.invoke('get_clip_content', { id: 3 })).resolves.toBe('a "quoted" text');
		expect(messages).toEqual([
			{ cmd: 'get_clips', args: {}, answer: 'text' },
			{ cmd: 'get_clip_content', args: { id: 3 }, answer: 'text' }
		]);
	});

	it('rejects with the native error text as a plain string', async () => {
		const text = 'plugin:process|exit not allowed on window "popup"';
		answer = () => {
			throw new Error(text);
		};
		await expect(platform.invoke('plugin:process|exit', { code: 0 })).rejects.toBe(text);
		answer = () => {
			throw 'Query returned no rows';
		};
		await expect(platform.invoke('get_clip_content', { id: 9 })).rejects.toBe('Query returned no rows');
	});

	it('rejects with a text when the page runs outside the program', async () => {
		delete window.webkit;
		await expect(platform.invoke('get_clips')).rejects.toMatch(/^Command get_clips cannot run/);
	});
});

describe('events', () => {
	it('delivers dispatched events to their listeners until unlistened', async () => {
		const seen: unknown[] = [];
		const other: unknown[] = [];
		const unlisten = await platform.listen('clips-changed', (e) => seen.push(e));
		await platform.listen('queue-updated', (e) => other.push(e.payload));

		deliver('clips-changed', { id: 3 });
		deliver('queue-updated', null);
		deliver('nobody-listens', 1);
		unlisten();
		unlisten(); // a second call changes nothing
		deliver('clips-changed', { id: 4 });

		expect(seen).toEqual([{ event: 'clips-changed', payload: { id: 3 } }]);
		expect(other).toEqual([null]);
		await Promise.resolve();
		expect(calls.map((c) => [c.cmd, c.args])).toEqual([
			['plugin:event|listen', { event: 'clips-changed' }],
			['plugin:event|listen', { event: 'queue-updated' }],
			['plugin:event|unlisten', { event: 'clips-changed' }]
		]);
	});

	it('keeps delivering when one listener throws', async () => {
		const error = vi.spyOn(console, 'error').mockImplementation(() => {});
		const seen: number[] = [];
		await platform.listen<number>('tick', () => {
			throw new Error('broken listener');
		});
		await platform.listen<number>('tick', (e) => seen.push(e.payload));
		deliver('tick', 7);
		expect(seen).toEqual([7]);
		expect(error).toHaveBeenCalledOnce();
	});

	it('drops the listener when the listen is refused', async () => {
		answer = () => {
			throw new Error('plugin:event|listen not allowed on window "popup"');
		};
		const handler = vi.fn();
		await expect(platform.listen('clips-changed', handler)).rejects.toBe(
			'plugin:event|listen not allowed on window "popup"'
		);
		deliver('clips-changed', null);
		expect(handler).not.toHaveBeenCalled();
	});

	it('hears an event that arrives while the listen is being recorded', async () => {
		let release!: () => void;
		answer = () => new Promise<null>((resolve) => (release = () => resolve(null)));
		const handler = vi.fn();
		const pending = platform.once('popup-open', handler);
		await Promise.resolve();
		deliver('popup-open', { seq: 1 });
		release();
		await pending;
		deliver('popup-open', { seq: 2 });
		expect(handler).toHaveBeenCalledExactlyOnceWith({ event: 'popup-open', payload: { seq: 1 } });
		await Promise.resolve();
		expect(calls.at(-1)).toEqual({ cmd: 'plugin:event|unlisten', args: { event: 'popup-open' } });
	});

	it('once hears only the first event', async () => {
		const handler = vi.fn();
		await platform.once('settings-open', handler);
		deliver('settings-open', {});
		deliver('settings-open', {});
		expect(handler).toHaveBeenCalledOnce();
		await Promise.resolve();
		expect(calls.at(-1)).toEqual({ cmd: 'plugin:event|unlisten', args: { event: 'settings-open' } });
	});

	it('emits to every window through the native side', async () => {
		await platform.emit('settings-changed', { kind: 'theme', theme: 'dark' });
		await platform.emit('settings-open');
		expect(calls).toEqual([
			{
				cmd: 'plugin:event|emit',
				args: { event: 'settings-changed', payload: { kind: 'theme', theme: 'dark' } }
			},
			{ cmd: 'plugin:event|emit', args: { event: 'settings-open', payload: null } }
		]);
	});

	it('keeps what the native side put into the shared object', async () => {
		window.__CORVANE_INTERNALS__ = { label: 'settings' };
		vi.resetModules();
		const fresh: Module = await import('./index');
		expect(window.__CORVANE_INTERNALS__?.label).toBe('settings');
		expect(typeof window.__CORVANE_INTERNALS__?.dispatch).toBe('function');
		expect(fresh.getCurrentWindow().label).toBe('settings');
	});
});

describe('windows', () => {
	it('addresses its own window by the label the native side gave', async () => {
		const win = platform.getCurrentWindow();
		expect(win.label).toBe('popup');
		const actions: [() => Promise<unknown>, string][] = [
			[win.show, 'show'],
			[win.hide, 'hide'],
			[win.setFocus, 'set_focus'],
			[win.close, 'close'],
			[win.minimize, 'minimize'],
			[win.maximize, 'maximize'],
			[win.unmaximize, 'unmaximize'],
			[win.toggleMaximize, 'internal_toggle_maximize'],
			[win.startDragging, 'start_dragging'],
			[win.isMaximized, 'is_maximized'],
			[win.isVisible, 'is_visible'],
			[win.isFocused, 'is_focused'],
			[win.title, 'title'],
			[win.scaleFactor, 'scale_factor']
		];
		for (const [action] of actions) await action();
		expect(calls).toEqual(actions.map(([, op]) => ({ cmd: `plugin:window|${op}`, args: { label: 'popup' } })));
	});

	it('sends values with their pixel kind and reads sizes back as physical', async () => {
		answer = (cmd) => (cmd.endsWith('_size') ? { width: 720, height: 960 } : { x: 10, y: 20 });
		const win = new platform.CorvaneWindow('control');
		await win.setSize(new platform.LogicalSize(280, 360));
		await win.setPosition(new platform.PhysicalPosition(5, 6));
		await win.setIgnoreCursorEvents(true);
		await win.setAlwaysOnTop(false);
		const inner = await win.innerSize();
		const outer = await win.outerPosition();

		expect(calls.slice(0, 4)).toEqual([
			{
				cmd: 'plugin:window|set_size',
				args: { label: 'control', value: { type: 'Logical', width: 280, height: 360 } }
			},
			{
				cmd: 'plugin:window|set_position',
				args: { label: 'control', value: { type: 'Physical', x: 5, y: 6 } }
			},
			{ cmd: 'plugin:window|set_ignore_cursor_events', args: { label: 'control', value: true } },
			{ cmd: 'plugin:window|set_always_on_top', args: { label: 'control', value: false } }
		]);
		expect(inner).toBeInstanceOf(platform.PhysicalSize);
		expect(inner.toLogical(2)).toEqual(new platform.LogicalSize(360, 480));
		expect(outer).toEqual(new platform.PhysicalPosition(10, 20));
	});

	it('reads monitors', async () => {
		const raw = {
			name: 'HDMI-1',
			size: { width: 1920, height: 1080 },
			position: { x: 0, y: 0 },
			workArea: { size: { width: 1920, height: 1050 }, position: { x: 0, y: 30 } },
			scaleFactor: 1
		};
		answer = (cmd) =>
			cmd === 'plugin:window|available_monitors' ? [raw] : cmd.endsWith('current_monitor') ? raw : null;
		const win = platform.getCurrentWindow();
		const current = await win.currentMonitor();
		expect(current?.size).toEqual(new platform.PhysicalSize(1920, 1080));
		expect(current?.workArea?.position).toEqual(new platform.PhysicalPosition(0, 30));
		expect(await win.primaryMonitor()).toBeNull();
		expect((await win.availableMonitors()).map((m) => m.name)).toEqual(['HDMI-1']);
	});

	it('finds another window only when the program has it', async () => {
		answer = () => ['main', 'popup', 'settings', 'control'];
		expect((await platform.getWindowByLabel('settings'))?.label).toBe('settings');
		expect(await platform.getWindowByLabel('notch')).toBeNull();
	});

	it('hears focus and size changes of its own window', async () => {
		const win = platform.getCurrentWindow();
		const focus: boolean[] = [];
		const sizes: unknown[] = [];
		await win.onFocusChanged((e) => focus.push(e.payload));
		await win.onResized((e) => sizes.push(e.payload));
		deliver('corvane://focus', false);
		deliver('corvane://focus', true);
		deliver('corvane://resize', { width: 900, height: 620 });
		expect(focus).toEqual([false, true]);
		expect(sizes).toEqual([new platform.PhysicalSize(900, 620)]);
	});

	it('falls back to the main window outside the program', async () => {
		platform = await load();
		expect(platform.getCurrentWindow().label).toBe('main');
	});
});

describe('application, opener and process', () => {
	it('names the framework commands', async () => {
		answer = (cmd) => ({ 'plugin:app|version': '2.2.1', 'plugin:app|name': 'Corvane' })[cmd] ?? null;
		expect(await platform.getVersion()).toBe('2.2.1');
		expect(await platform.getName()).toBe('Corvane');
		await platform.getIdentifier();
		await platform.openUrl('https://example.com/');
		await platform.exit();
		await platform.exit(3);
		await platform.relaunch();
		expect(calls).toEqual([
			{ cmd: 'plugin:app|version', args: {} },
			{ cmd: 'plugin:app|name', args: {} },
			{ cmd: 'plugin:app|identifier', args: {} },
			{ cmd: 'plugin:opener|open_url', args: { url: 'https://example.com/' } },
			{ cmd: 'plugin:process|exit', args: { code: 0 } },
			{ cmd: 'plugin:process|exit', args: { code: 3 } },
			{ cmd: 'plugin:process|restart', args: {} }
		]);
	});

	it('passes a refused address on as the rejection', async () => {
		answer = () => {
			throw new Error('Not allowed to open url file:///etc/passwd');
		};
		await expect(platform.openUrl('file:///etc/passwd')).rejects.toBe('Not allowed to open url file:///etc/passwd');
	});
});

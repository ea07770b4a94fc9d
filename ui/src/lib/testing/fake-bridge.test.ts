import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as platform from '$lib/platform';
import { installFakeBridge, loadPageModules, rejection, settle, type FakeBridge } from './index';

let bridge: FakeBridge;

beforeEach(() => {
	bridge = installFakeBridge({ label: 'popup', answers: { get_clips: [['hello', 'text']] } });
});
afterEach(() => bridge.uninstall());

describe('fake bridge', () => {
	it('answers values, functions and rejection texts per command and records the calls', async () => {
		bridge.answer('get_clip_content', ({ id }) => `content ${id}`);
		bridge.reject('copy_clip', 'failed to write clipboard');
		bridge.answer('get_clip_stats', () => {
			throw 'Query returned no rows';
		});
		bridge.answer('clear_queue', rejection('busy'));

		await expect(platform.invoke('get_clips')).resolves.toEqual([['hello', 'text']]);
		await expect(platform.invoke('get_clip_content', { id: 7 })).resolves.toBe('content 7');
		await expect(platform.invoke('copy_clip', { content: 'x' })).rejects.toBe('failed to write clipboard');
		await expect(platform.invoke('get_clip_stats')).rejects.toBe('Query returned no rows');
		await expect(platform.invoke('clear_queue')).rejects.toBe('busy');
		await expect(platform.invoke('anything_else')).resolves.toBeNull();
		await expect(platform.getVersion()).resolves.toBe('2.2.1');

		expect(bridge.calls.map((c) => c.cmd)).toEqual([
			'get_clips',
			'get_clip_content',
			'copy_clip',
			'get_clip_stats',
			'clear_queue',
			'anything_else',
			'plugin:app|version'
		]);
		expect(bridge.callsOf('get_clip_content')).toEqual([{ id: 7 }]);
		expect(bridge.calls[0].label).toBe('popup');
		expect(platform.getCurrentWindow().label).toBe('popup');
	});

	it('hands answers over as copies, as JSON would', async () => {
		const rows = [['a', 'text']];
		bridge.answer('get_clips', rows);
		const got = await platform.invoke<string[][]>('get_clips');
		got[0][0] = 'changed';
		expect(rows[0][0]).toBe('a');
	});

	it('delivers events through dispatch and loops emit back to the sender', async () => {
		const seen: unknown[] = [];
		const off = await platform.listen('settings-changed', (e) => seen.push(e.payload));
		expect(bridge.listening('settings-changed')).toBe(true);

		bridge.dispatch('settings-changed', { kind: 'categories' });
		await platform.emit('settings-changed', { kind: 'theme', theme: 'dark' });
		await settle();
		expect(seen).toEqual([{ kind: 'categories' }, { kind: 'theme', theme: 'dark' }]);
		expect(bridge.emitted('settings-changed')).toEqual([
			{ event: 'settings-changed', payload: { kind: 'theme', theme: 'dark' } }
		]);

		off();
		await settle();
		expect(bridge.listening('settings-changed')).toBe(false);
	});

	it('works under fake timers', async () => {
		vi.useFakeTimers();
		try {
			const handler = vi.fn();
			await platform.listen('clips-changed', handler);
			await platform.emit('clips-changed');
			await settle();
			expect(handler).toHaveBeenCalledOnce();
		} finally {
			vi.useRealTimers();
		}
	});
});

describe('a second page in a same-origin frame', () => {
	it('shares storage, gets storage notices only in the other window and hears emits from both', async () => {
		const second = bridge.openPage('settings');
		const other = await loadPageModules(second.window, () => import('$lib/platform'));
		expect(other.getCurrentWindow().label).toBe('settings');

		const here: string[] = [];
		const there: string[] = [];
		window.addEventListener('storage', (e) => here.push(e.key!));
		second.window.addEventListener('storage', (e) => there.push(e.key!));
		window.localStorage.setItem('corvane.theme', 'dark');
		expect(second.window.localStorage.getItem('corvane.theme')).toBe('dark');
		await vi.waitFor(() => expect(there).toEqual(['corvane.theme']));
		expect(here).toEqual([]);

		const heardHere: unknown[] = [];
		const heardThere: unknown[] = [];
		await platform.listen('settings-changed', (e) => heardHere.push(e.payload));
		await other.listen('settings-changed', (e) => heardThere.push(e.payload));
		await other.emit('settings-changed', { kind: 'categories' });
		await settle();
		expect(heardHere).toEqual([{ kind: 'categories' }]);
		expect(heardThere).toEqual([{ kind: 'categories' }]);
		expect(second.calls.map((c) => c.cmd)).toContain('plugin:event|emit');
		expect(bridge.emitted()).toEqual([]);
	});
});

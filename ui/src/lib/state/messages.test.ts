import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import {
	listen_settings_changed,
	read_settings_message,
	send_settings_changed,
	send_settings_open,
	type SettingsMessage
} from './index';

let bridge: FakeBridge;
beforeEach(() => {
	bridge = installFakeBridge({ label: 'settings' });
});
afterEach(() => bridge.uninstall());

describe('settings-changed messages', () => {
	it.each([
		[
			{ kind: 'theme', theme: 'dark' },
			{ kind: 'theme', theme: 'dark' }
		],
		[{ kind: 'theme', theme: 'purple' }, null],
		[{ kind: 'theme' }, null],
		[{ kind: 'categories', extra: 1 }, { kind: 'categories' }],
		[
			{ kind: 'universal-paste', enabled: true },
			{ kind: 'universal-paste', enabled: true }
		],
		[{ kind: 'universal-paste', enabled: 'true' }, null],
		[
			{ kind: 'disabled', disabled: false },
			{ kind: 'disabled', disabled: false }
		],
		[{ kind: 'disabled', disabled: 0 }, null],
		[
			{ kind: 'shortcut', shortcut: 'Control+Shift+KeyB' },
			{ kind: 'shortcut', shortcut: 'Control+Shift+KeyB' }
		],
		[{ kind: 'paste-queue-shortcut', shortcut: 5 }, null],
		[{ kind: 'clips-cleared' }, { kind: 'clips-cleared' }],
		[{ kind: 'queue-cleared' }, { kind: 'queue-cleared' }],
		[{ kind: 'replay-tour' }, { kind: 'replay-tour' }],
		[{ kind: 'something-new' }, null],
		[{ kind: 'toString' }, null],
		[null, null],
		['theme', null],
		[[], null]
	])('%j reads as %j', (payload, expected) => {
		expect(read_settings_message(payload)).toEqual(expected);
	});

	it('hands only readable messages to the listener', async () => {
		const seen: SettingsMessage[] = [];
		await listen_settings_changed((m) => seen.push(m));
		bridge.dispatch('settings-changed', { kind: 'theme', theme: 'x' });
		bridge.dispatch('settings-changed', { kind: 'nope' });
		bridge.dispatch('settings-changed', { kind: 'categories' });
		expect(seen).toEqual([{ kind: 'categories' }]);
	});

	it('sends at best effort: a refused send does not reject', async () => {
		await send_settings_changed({ kind: 'categories' });
		await send_settings_open();
		expect(bridge.emitted()).toEqual([
			{ event: 'settings-changed', payload: { kind: 'categories' } },
			{ event: 'settings-open', payload: {} }
		]);
		bridge.reject('plugin:event|emit', 'plugin:event|emit not allowed on window "settings"');
		await expect(send_settings_changed({ kind: 'replay-tour' })).resolves.toBeUndefined();
		await expect(send_settings_open()).resolves.toBeUndefined();
		await settle();
	});
});

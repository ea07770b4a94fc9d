import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import { progress_percent, RESTART_WAIT_MS, UpdateItem } from './update-item.svelte';

const OFFER = { version: '2.3.0', currentVersion: '2.2.1', notes: null };

let bridge: FakeBridge;
let item: UpdateItem;
let stop: () => void;

beforeEach(async () => {
	vi.useFakeTimers();
	vi.spyOn(console, 'error').mockImplementation(() => {});
	bridge = installFakeBridge({ label: 'control' });
	item = new UpdateItem();
	stop = await item.listen_events();
});

afterEach(() => {
	stop();
	item.destroy();
	bridge.uninstall();
	vi.useRealTimers();
});

async function click(): Promise<void> {
	item.click();
	await settle();
}

describe('update check', () => {
	it('walks through its states with the exact labels', async () => {
		type Step = { answer: unknown; during: string; after: string; settlesAt: number; then: string };
		const steps: Step[] = [
			// nothing new: up to date for 3 s, then back to the check
			{
				answer: null,
				during: 'Checking for Updates…',
				after: 'Corvane is up to date',
				settlesAt: 3000,
				then: 'Check for Updates'
			},
			// offline: the check rejects, an error for 4 s
			{
				answer: 'reject',
				during: 'Checking for Updates…',
				after: "Couldn't check for updates",
				settlesAt: 4000,
				then: 'Check for Updates'
			},
			// an update: offered until clicked
			{
				answer: OFFER,
				during: 'Checking for Updates…',
				after: 'Update to v2.3.0',
				settlesAt: 10000,
				then: 'Update to v2.3.0'
			}
		];
		for (const s of steps) {
			let release!: () => void;
			bridge.answer(
				'check_app_update',
				() =>
					new Promise((resolve, reject) => {
						release = () => (s.answer === 'reject' ? reject('failed to resolve host') : resolve(s.answer));
					})
			);
			await click();
			expect(item.label).toBe(s.during);
			expect(item.busy).toBe(true);
			await click(); // disabled while checking: no second request
			expect(bridge.callsOf('check_app_update')).toHaveLength(steps.indexOf(s) + 1);
			release();
			await settle();
			expect(item.label).toBe(s.after);
			vi.advanceTimersByTime(s.settlesAt - 1);
			expect(item.label).toBe(s.after);
			vi.advanceTimersByTime(1);
			expect(item.label).toBe(s.then);
		}
		expect(item.icon).toBe('download');
		expect(item.tone).toBe('green');
	});

	it('shows an offer that arrives during "current" at once and keeps it past the timer', async () => {
		bridge.answer('check_app_update', null);
		await click();
		expect(item.state).toBe('current');
		vi.advanceTimersByTime(1000);
		bridge.dispatch('app-update-available', OFFER);
		expect(item.label).toBe('Update to v2.3.0');
		vi.advanceTimersByTime(5000);
		expect(item.label).toBe('Update to v2.3.0');
	});

	it('only stores an offer that arrives while checking', async () => {
		bridge.answer('check_app_update', () => new Promise(() => {}));
		await click();
		bridge.dispatch('app-update-available', OFFER);
		expect(item.state).toBe('checking');
		expect(item.available?.version).toBe('2.3.0');
	});

	it('takes the update the service already holds at load', async () => {
		bridge.answer('get_available_update', OFFER);
		await item.load();
		expect(item.label).toBe('Update to v2.3.0');
		bridge.reject('get_available_update', 'broken');
		await item.load();
		expect(item.label).toBe('Update to v2.3.0');
	});
});

describe('update install', () => {
	beforeEach(async () => {
		bridge.answer('get_available_update', OFFER);
		await item.load();
	});

	it('follows the download through its progress notices', async () => {
		bridge.answer('install_app_update', () => new Promise(() => {}));
		await click();
		const cases: [unknown, string][] = [
			[{ downloaded: 100, total: null }, 'Downloading update…'],
			[{ downloaded: 512, total: 1024 }, 'Downloading update… 50%'],
			[{ downloaded: 1000, total: 1024 }, 'Downloading update… 98%']
		];
		for (const [payload, label] of cases) {
			bridge.dispatch('app-update-progress', payload);
			expect(item.label).toBe(label);
		}
		bridge.dispatch('app-update-installed');
		expect(item.label).toBe('Restarting…');
		expect(item.busy).toBe(true);
	});

	it('shows the service error for 5 s and then offers the update again, opening nothing', async () => {
		const rejections: [string, string][] = [
			['An update is already being installed.', 'An update is already being installed.'],
			['', 'Update failed. Try again.']
		];
		for (const [text, shown] of rejections) {
			bridge.reject('install_app_update', text);
			await click();
			expect(item.label).toBe(shown);
			expect(item.tone).toBe('orange');
			vi.advanceTimersByTime(5000);
			expect(item.label).toBe('Update to v2.3.0');
		}
		expect(bridge.callsOf('plugin:opener|open_url')).toEqual([]);
	});

	it('moves to installing on progress from an install started elsewhere', async () => {
		bridge.dispatch('app-update-progress', { downloaded: 1, total: 4 });
		expect(item.label).toBe('Downloading update… 25%');
	});

	it('gives the item back when an install started elsewhere fails', async () => {
		const failures: [unknown, string][] = [
			[{ error: 'The signature verification failed' }, 'The signature verification failed'],
			[{ error: 'Operation too slow' }, 'Operation too slow'],
			[null, 'Update failed. Try again.']
		];
		for (const [payload, shown] of failures) {
			bridge.dispatch('app-update-progress', { downloaded: 1, total: 4 });
			bridge.dispatch('app-update-failed', payload);
			expect([item.label, item.busy]).toEqual([shown, false]);
			vi.advanceTimersByTime(5000);
			expect(item.label).toBe('Update to v2.3.0');
		}
		// Nothing to give back while the item is not installing.
		bridge.dispatch('app-update-failed', { error: 'late' });
		expect(item.label).toBe('Update to v2.3.0');
	});

	it('gives the item back when no restart follows the end of an install', async () => {
		const ends: [string, () => Promise<void>][] = [
			// a download followed here, then the service's notice of the install
			[
				'installed',
				async () => {
					bridge.dispatch('app-update-progress', { downloaded: 4, total: 4 });
					bridge.dispatch('app-update-installed');
				}
			],
			// this item's own install, answered without the restart
			[
				'answered',
				async () => {
					bridge.answer('install_app_update', null);
					await click();
				}
			]
		];
		for (const [what, end] of ends) {
			await end();
			expect(item.busy, what).toBe(true);
			vi.advanceTimersByTime(RESTART_WAIT_MS - 1);
			expect(item.busy, what).toBe(true);
			vi.advanceTimersByTime(1);
			expect(item.label, what).toBe('Update to v2.3.0');
		}
	});

	it('keeps following a download that goes on after an install', async () => {
		bridge.dispatch('app-update-installed');
		bridge.dispatch('app-update-progress', { downloaded: 1, total: 4 });
		vi.advanceTimersByTime(RESTART_WAIT_MS * 2);
		expect(item.label).toBe('Downloading update… 25%');
	});
});

describe('progress_percent', () => {
	it.each([
		[{ downloaded: 512, total: 1024 }, 50],
		[{ downloaded: 4096, total: 1024 }, 100],
		[{ downloaded: 1, total: 3 }, 33],
		[{ downloaded: 10, total: null }, null],
		[{ downloaded: 10, total: 0 }, null],
		[{ downloaded: 'x', total: 10 }, null],
		[null, null]
	])('%j gives %j', (payload, percent) => {
		expect(progress_percent(payload)).toBe(percent);
	});
});

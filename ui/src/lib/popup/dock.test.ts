import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { clip, mount_test_page, type TestPage } from '$lib/testing/popup-fixture';
import { clear_popup_history, clear_popup_queue, toggle_filter, toggle_queue_mode } from './queue';

let t: TestPage;
beforeEach(() => {
	vi.useFakeTimers({ now: new Date('2026-12-16T10:00:00Z') });
});
afterEach(() => {
	t?.teardown();
	vi.useRealTimers();
});

describe('queue', () => {
	it('loads at mount and on queue-updated', async () => {
		t = await mount_test_page([], { get_universal_paste: true, get_queue_items: ['a', 'b'] });
		expect(t.p.s).toMatchObject({ queueOn: true, queueItems: ['a', 'b'], pasteShortcut: 'Control+Shift+KeyV' });
		t.bridge.answer('get_queue_items', ['b']);
		t.bridge.dispatch('queue-updated');
		await t.wait();
		expect(t.p.s.queueItems).toEqual(['b']);
	});

	it('switching off empties the pills at once and tells the other windows', async () => {
		t = await mount_test_page([], { get_universal_paste: true, get_queue_items: ['a'] });
		const pending = toggle_queue_mode(t.p);
		expect(t.p.s).toMatchObject({ queueOn: false, queueItems: [] });
		await pending;
		await t.wait();
		expect(t.bridge.callsOf('set_universal_paste')).toEqual([{ enable: false }]);
		expect(t.bridge.emitted('settings-changed')).toEqual([
			{ event: 'settings-changed', payload: { kind: 'universal-paste', enabled: false } }
		]);
	});

	it.each([
		['a refused switch shows the old state', 'set_universal_paste', false, []],
		['a failed item load keeps the panel on, empty', 'get_queue_items', true, []]
	])('%s', async (_, refused, on, items) => {
		t = await mount_test_page();
		let native = false;
		t.bridge.answer('set_universal_paste', ({ enable }) => void (native = enable === true));
		t.bridge.answer('get_universal_paste', () => native);
		t.bridge.reject(refused, 'no');
		await toggle_queue_mode(t.p);
		expect(t.p.s.queueOn).toBe(on);
		expect(t.p.s.queueItems).toEqual(items);
	});

	it('ignores an empty paste shortcut notice; Clear Queue empties the pills', async () => {
		t = await mount_test_page([], { get_universal_paste: true, get_queue_items: ['a'] });
		t.bridge.dispatch('paste-queue-shortcut-changed', { shortcut: '' });
		expect(t.p.s.pasteShortcut).toBe('Control+Shift+KeyV');
		t.bridge.dispatch('paste-queue-shortcut-changed', { shortcut: 'Alt+KeyQ' });
		expect(t.p.s.pasteShortcut).toBe('Alt+KeyQ');
		await clear_popup_queue(t.p);
		expect(t.p.s.queueItems).toEqual([]);
	});

	it('follows universal-paste-changed and the settings message', async () => {
		t = await mount_test_page([], { get_queue_items: ['x'] });
		t.bridge.answer('get_universal_paste', true);
		t.bridge.dispatch('universal-paste-changed', { enabled: true });
		await t.wait();
		expect(t.p.s).toMatchObject({ queueOn: true, queueItems: ['x'] });
		t.bridge.dispatch('settings-changed', { kind: 'universal-paste', enabled: false });
		expect(t.p.s).toMatchObject({ queueOn: false, queueItems: [] });
		t.bridge.dispatch('universal-paste-changed', { enabled: 'yes' });
		expect(t.p.s.queueOn).toBe(false);
	});
});

describe('filters and clear history', () => {
	it('Saved twice returns to all; a filter selects the first row', async () => {
		t = await mount_test_page([clip(2, 'a', { saved: true }), clip(1)]);
		t.p.s.selectedIndex = 1;
		toggle_filter(t.p, 'saved');
		expect(t.p.s).toMatchObject({ filter: 'saved', selectedIndex: 0 });
		toggle_filter(t.p, 'saved');
		expect(t.p.s.filter).toBe('all');
	});

	it('clearing removes the three keys and reloads; a refusal keeps the dialog', async () => {
		for (const k of ['corvane.customClipStickers', 'corvane.timerStickerBackup', 'corvane.customClipTitles'])
			localStorage.setItem(k, '{"1":"x"}');
		t = await mount_test_page([clip(1)]);
		t.p.s.clearConfirmOpen = true;
		t.bridge.reject('clear_all_clips', 'failed to clear clips');
		await clear_popup_history(t.p);
		expect(t.p.s.clearConfirmOpen).toBe(true);
		expect(localStorage.getItem('corvane.customClipTitles')).not.toBeNull();
		t.bridge.answer('clear_all_clips', null).answer('get_clips', []);
		await clear_popup_history(t.p);
		expect(t.p.s.clearConfirmOpen).toBe(false);
		expect(localStorage.getItem('corvane.customClipTitles')).toBeNull();
		expect(localStorage.getItem('corvane.customClipStickers')).toBeNull();
		expect(localStorage.getItem('corvane.timerStickerBackup')).toBeNull();
		expect(t.p.s.rows).toEqual([]);
	});
});

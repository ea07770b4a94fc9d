import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { clip, mount_test_page, type TestPage, type Tuple } from '$lib/testing/popup-fixture';
import {
	delete_row,
	download_row_image,
	reveal_download,
	run_row_action,
	save_title,
	start_rename,
	toggle_row_pin,
	toggle_row_save
} from './row-actions';
import { reorder_row } from './row-drag';
import { reload_blocked } from './guards';

let t: TestPage;
beforeEach(() => {
	vi.useFakeTimers({ now: new Date('2026-12-16T10:00:00Z') });
});
afterEach(() => {
	t?.teardown();
	vi.useRealTimers();
});

async function open(clips: Tuple[], answers: Record<string, unknown> = {}) {
	t = await mount_test_page(clips, answers);
	window.__corvaneOpen!(1);
	await t.wait(400);
}
const held = () => {
	let release!: () => void;
	const answer = () => new Promise<null>((r) => (release = () => r(null)));
	return { answer, release: () => release() };
};
const blocked = () => reload_blocked(t.p.s, Date.now());

describe('repeat rule', () => {
	it('two presses on the same save 100 ms apart toggle once; on two rows both toggle', async () => {
		await open([clip(2), clip(1)]);
		const press = (id: number) =>
			run_row_action(t.p, new Event('pointerdown', { cancelable: true }), 'save', id, () => toggle_row_save(t.p, id));
		press(1);
		await t.wait(100);
		press(1);
		press(2);
		await t.wait();
		expect(t.bridge.callsOf('toggle_save')).toEqual([{ id: 1 }, { id: 2 }]);
	});
});

describe('guards', () => {
	it.each([
		['a pin answered after 2 s keeps reloads off until 500 ms after the answer', 2000, 2499, 2500],
		['a pin answered in 100 ms keeps them off until 1800 ms after the press', 100, 1799, 1800]
	])('%s', async (_, answerAt, stillOff, on) => {
		await open([clip(1)]);
		const pin = held();
		t.bridge.answer('toggle_pin', pin.answer);
		void toggle_row_pin(t.p, 1);
		await t.wait(answerAt);
		pin.release();
		await t.wait(stillOff - answerAt);
		expect(blocked()).toBe(true);
		await t.wait(on - stillOff);
		expect(blocked()).toBe(false);
	});

	it('three quick saves keep animations off until 280 ms after the last answer', async () => {
		await open([clip(3), clip(2), clip(1)]);
		const answers = [held(), held(), held()];
		let n = 0;
		t.bridge.answer('toggle_save', () => answers[n++].answer());
		for (const id of [1, 2, 3]) void toggle_row_save(t.p, id);
		await t.wait();
		answers[0].release();
		answers[1].release();
		await t.wait(500);
		expect(t.p.s.animationsOn).toBe(false);
		answers[2].release();
		await t.wait(279);
		expect(t.p.s.animationsOn).toBe(false);
		await t.wait(1);
		expect(t.p.s.animationsOn).toBe(true);
	});
});

describe('optimistic changes and rollback', () => {
	it('a refused save flips back', async () => {
		await open([clip(1)]);
		t.bridge.reject('toggle_save', 'no');
		await toggle_row_save(t.p, 1);
		expect(t.p.s.rows[0].saved).toBe(false);
	});

	it('a pinned row stays selected as it jumps to the pinned group, and back on failure', async () => {
		await open([clip(3), clip(2), clip(1)]);
		const pin = held();
		t.bridge.answer('toggle_pin', pin.answer);
		t.p.s.selectedIndex = 2;
		void toggle_row_pin(t.p, 1);
		expect(t.p.list.visible.map((r) => r.id)).toEqual([1, 3, 2]);
		expect(t.p.s.selectedIndex).toBe(0);
		t.bridge.reject('toggle_pin', 'no');
		await toggle_row_pin(t.p, 1); // now refused: back to unpinned
		expect(t.p.list.visible[t.p.s.selectedIndex].id).toBe(1);
		pin.release();
	});

	it('delete removes the row and its title, sticker and backup; a refusal reloads at once', async () => {
		localStorage.setItem('corvane.customClipTitles', '{"2":"two","1":"one"}');
		localStorage.setItem('corvane.customClipStickers', '{"2":"pin-red"}');
		localStorage.setItem('corvane.timerStickerBackup', '{"2":"none"}');
		await open([clip(2), clip(1)]);
		await delete_row(t.p, 2);
		expect(t.p.s.rows.map((r) => r.id)).toEqual([1]);
		expect(localStorage.getItem('corvane.customClipTitles')).toBe('{"1":"one"}');
		expect(localStorage.getItem('corvane.customClipStickers')).toBe('{}');
		expect(localStorage.getItem('corvane.timerStickerBackup')).toBe('{}');
		t.bridge.reject('delete_clip', 'failed to delete clip');
		const loads = t.bridge.callsOf('get_clips').length;
		await delete_row(t.p, 1);
		expect(t.bridge.callsOf('get_clips').length).toBe(loads + 1);
		expect(t.p.s.rows.map((r) => r.id)).toEqual([2, 1]);
	});
});

describe('rename', () => {
	it('trims, keeps 20 characters, and an empty title shows the label again', async () => {
		await open([clip(1)]);
		start_rename(t.p, 1);
		save_title(t.p, 1, '  A much longer title than twenty  ');
		expect(t.p.list.title_of(t.p.s.rows[0])).toBe('A much longer title');
		start_rename(t.p, 1);
		save_title(t.p, 1, '   ');
		expect(t.p.list.title_of(t.p.s.rows[0])).toBe('Text');
		expect(t.p.s.renamingId).toBeNull();
	});
});

describe('drag ordering', () => {
	it('stores the whole effective order; a clip copied later lists above them', async () => {
		await open([clip(3), clip(2), clip(1)]);
		reorder_row(t.p, 1, 3, false);
		expect(JSON.parse(localStorage.getItem('corvane.clipPriorityOrder')!)).toEqual([1, 3, 2]);
		t.bridge.answer('get_clips', [clip(4), clip(3), clip(2), clip(1)]);
		t.bridge.dispatch('clips-changed');
		await t.wait(200);
		expect(t.p.list.visible.map((r) => r.id)).toEqual([4, 1, 3, 2]);
		reorder_row(t.p, 2, 2, true); // onto itself: nothing
		expect(JSON.parse(localStorage.getItem('corvane.clipPriorityOrder')!)).toEqual([1, 3, 2]);
	});
});

describe('image download', () => {
	const PNG = 'data:image/png;base64,iVBORw0KGgo=';
	it.each([
		['an image clip saves under its file name', PNG, '/home/u/Downloads/corvane_images_7.png', 'done', 1],
		['a non-image content writes nothing', 'data:text/html;base64,PHNjcmlwdD4=', '', 'error', 0],
		['a refused write ends in the error phase', PNG, null, 'error', 1]
	])('%s', async (_, content, path, phase, writes) => {
		await open([clip(7, '__corvane_image__:30', { category: 'image' })], {
			get_clip_content: content,
			download_image: path ?? undefined
		});
		if (path === null) t.bridge.reject('download_image', 'disk full');
		await download_row_image(t.p, t.p.s.rows[0]);
		expect(t.bridge.callsOf('download_image')).toHaveLength(writes);
		if (writes) expect(t.bridge.callsOf('download_image')[0]).toEqual({ content, filename: 'corvane_images_7.png' });
		expect(t.p.s.download).toMatchObject({ run: 1, phase, thumb: '' });
		expect(t.p.s.downloadingIds).toEqual([]);
		await reveal_download(t.p);
		expect(t.bridge.callsOf('reveal_file')).toEqual(phase === 'done' ? [{ path }] : []);
	});

	it('the HUD follows the newest download', async () => {
		await open([
			clip(8, '__corvane_image__:30', { category: 'image' }),
			clip(7, '__corvane_image__:30', { category: 'image' })
		]);
		const slow = held();
		t.bridge.answer('get_clip_content', ({ id }) => (id === 8 ? slow.answer().then(() => PNG) : PNG));
		t.bridge.answer('download_image', ({ filename }) => `/d/${filename}`);
		const first = download_row_image(t.p, t.p.s.rows[0]);
		await download_row_image(t.p, t.p.s.rows[1]);
		slow.release();
		await first;
		expect(t.p.s.download).toMatchObject({ run: 2, path: '/d/corvane_images_7.png' });
	});
});

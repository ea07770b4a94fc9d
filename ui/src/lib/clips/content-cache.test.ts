import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import {
	cached_clip_content,
	copy_clip_from_view,
	forget_all_clip_contents,
	forget_clip_content,
	load_clip_content,
	prune_clip_contents,
	read_clips_answer
} from './index';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';
let bridge: FakeBridge;
beforeEach(() => {
	forget_all_clip_contents();
	bridge = installFakeBridge({ label: 'popup', answers: { get_clip_content: PNG } });
});
afterEach(() => bridge.uninstall());

describe('clip content cache', () => {
	it('forgets what it holds when a list comes from another store file', async () => {
		read_clips_answer({ revision: '3.10.4', clips: [] });
		expect(await load_clip_content(1)).toBe(PNG);
		// The same store, later: still held.
		read_clips_answer({ revision: '3.11.9', clips: null });
		expect(cached_clip_content(1)).toBe(PNG);
		// A replaced store file opened anew: id 1 is another clip there.
		read_clips_answer({ revision: '4.1.0', clips: [] });
		expect(cached_clip_content(1)).toBeUndefined();
		bridge.answer('get_clip_content', 'data:image/png;base64,AAAA');
		expect(await load_clip_content(1)).toBe('data:image/png;base64,AAAA');
		expect(bridge.callsOf('get_clip_content')).toEqual([{ id: 1 }, { id: 1 }]);
	});

	it('makes one call for concurrent loads and serves later ones from memory', async () => {
		const [a, b] = await Promise.all([load_clip_content(4, '__corvane_image__:10'), load_clip_content(4)]);
		expect([a, b]).toEqual([PNG, PNG]);
		expect(await load_clip_content(4)).toBe(PNG);
		expect(bridge.callsOf('get_clip_content')).toEqual([{ id: 4 }]);
	});

	it('leaves nothing behind after a rejection, so it can be retried', async () => {
		bridge.reject('get_clip_content', 'Query returned no rows');
		await expect(load_clip_content(5)).rejects.toBe('Query returned no rows');
		expect(cached_clip_content(5)).toBeUndefined();
		bridge.answer('get_clip_content', PNG);
		await expect(load_clip_content(5)).resolves.toBe(PNG);
		expect(bridge.callsOf('get_clip_content')).toHaveLength(2);
	});

	it.each([
		['an empty answer', ''],
		['an image marker', '__corvane_image__:99'],
		['a preview marker', '__corvane_text__:70000:abc'],
		['no text at all', null]
	])('answers but never caches %s', async (_name, answer) => {
		bridge.answer('get_clip_content', answer);
		await expect(load_clip_content(6)).resolves.toBe(answer ?? '');
		expect(cached_clip_content(6)).toBeUndefined();
	});

	it('takes a full text from the view at once and caches it', async () => {
		await expect(load_clip_content(7, 'hello')).resolves.toBe('hello');
		expect(cached_clip_content(7)).toBe('hello');
		expect(bridge.calls).toEqual([]);
	});

	it('does not cache an answer for a clip forgotten meanwhile', async () => {
		let release!: (v: string) => void;
		bridge.answer('get_clip_content', () => new Promise<string>((r) => (release = r)));
		const load = load_clip_content(8);
		await settle();
		forget_clip_content(8);
		release(PNG);
		await expect(load).resolves.toBe(PNG);
		expect(cached_clip_content(8)).toBeUndefined();
	});

	it('prunes to the listed ids', async () => {
		await load_clip_content(1, 'one');
		await load_clip_content(2, 'two');
		prune_clip_contents([2]);
		expect([cached_clip_content(1), cached_clip_content(2)]).toEqual([undefined, 'two']);
	});
});

describe('copy_clip_from_view', () => {
	it.each([
		['a full text', 1, 'hello', 'copy_clip', { content: 'hello' }],
		['an image marker with nothing cached', 2, '__corvane_image__:10', 'copy_clip_by_id', { id: 2 }],
		['a long text preview', 3, '__corvane_text__:70000:abc', 'copy_clip_by_id', { id: 3 }],
		['no text', 4, '', 'copy_clip_by_id', { id: 4 }]
	])('copies %s with %s', async (_n, id, text, cmd, args) => {
		await copy_clip_from_view(id, text);
		expect(bridge.calls).toEqual([{ cmd, args, label: 'popup' }]);
	});

	it('copies a cached content and passes rejections on', async () => {
		await load_clip_content(9);
		await copy_clip_from_view(9, '__corvane_image__:10');
		expect(bridge.callsOf('copy_clip')).toEqual([{ content: PNG }]);
		bridge.reject('copy_clip_by_id', 'failed to write clipboard');
		await expect(copy_clip_from_view(10)).rejects.toBe('failed to write clipboard');
	});
});

import { describe, expect, it } from 'vitest';
import {
	clear_clip_entries,
	forget_clip_entries,
	prune_clip_entries,
	set_clip_sticker,
	set_clip_title,
	STORAGE_KEYS as K,
	write_json
} from './index';

const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? 'null');

describe('per-clip entries', () => {
	it('prunes titles and stickers of clips no longer listed, writing only what changed', () => {
		write_json(K.customClipTitles, { '1': 'a', '2': 'b', '03': 'c' });
		write_json(K.customClipStickers, { '1': 'pin-red' });
		write_json(K.timerStickerBackup, { '5': 'none' });
		const maps = prune_clip_entries([1, 3], 2);
		expect(maps[K.customClipTitles]).toEqual({ '1': 'a', '03': 'c' });
		expect(stored(K.customClipTitles)).toEqual({ '1': 'a', '03': 'c' });
		expect(stored(K.customClipStickers)).toEqual({ '1': 'pin-red' });
		expect(stored(K.timerStickerBackup)).toEqual({ '5': 'none' }); // not pruned by default
	});

	it('skips pruning when the list is at its cap, since older clips were left out', () => {
		write_json(K.customClipTitles, { '1': 'old clip' });
		const ids = Array.from({ length: 2000 }, (_, i) => 5000 + i);
		prune_clip_entries(ids, ids.length);
		expect(stored(K.customClipTitles)).toEqual({ '1': 'old clip' });
	});

	it('forgets a deleted clip in all three maps; clear history removes the keys', () => {
		write_json(K.customClipTitles, { '1': 'a', '2': 'b' });
		write_json(K.customClipStickers, { '1': 'pin-red' });
		write_json(K.timerStickerBackup, { '1': 'tape-blue' });
		forget_clip_entries(1);
		expect(stored(K.customClipTitles)).toEqual({ '2': 'b' });
		expect(stored(K.customClipStickers)).toEqual({});
		expect(stored(K.timerStickerBackup)).toEqual({});
		clear_clip_entries();
		expect(
			[K.customClipTitles, K.customClipStickers, K.timerStickerBackup].map((k) => localStorage.getItem(k))
		).toEqual([null, null, null]);
	});

	it('trims titles, and an empty title or the sticker "none" removes the entry', () => {
		expect(set_clip_title(4, '  Shopping  ')).toEqual({ '4': 'Shopping' });
		expect(set_clip_title(4, '   ')).toEqual({});
		expect(set_clip_sticker(4, 'decor-heart')).toEqual({ '4': 'decor-heart' });
		expect(set_clip_sticker(4, 'none')).toEqual({});
		expect(stored(K.customClipStickers)).toEqual({});
	});
});

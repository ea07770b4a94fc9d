// Builds a popup page for tests on the fake bridge, with a store over the test
// window's local storage and the shared helpers the page runs with.

import { vi } from 'vitest';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import type { Popup } from './context';
import { create_popup, listen_focus, mount_popup } from './popup_page';
import { invoke } from '$lib/platform';
import { effective_order, send_settings_changed } from '$lib/state';
import type { SharedHelpers } from './context';
import { storage_store } from './storage_store';

// Stand-ins for the shared clip and text helpers until the page runs on them.
const IMAGE_MARKER = '__corvane_image__:';
const TEXT_MARKER = /^__corvane_text__:\d+:/;
const cache = new Map<number, string>();
const is_marker = (t: string) => t.startsWith(IMAGE_MARKER) || TEXT_MARKER.test(t);
function test_helpers(): SharedHelpers {
	cache.clear();
	return {
		relative_time: () => 'just now',
		is_image_marker: (t) => t.startsWith(IMAGE_MARKER),
		shown_text: (t) => (t.startsWith(IMAGE_MARKER) ? '' : t.replace(TEXT_MARKER, '')),
		effective_order,
		async load_clip_content(id, text = '') {
			if (text && !is_marker(text)) return text;
			if (cache.has(id)) return cache.get(id)!;
			const content = await invoke<string>('get_clip_content', { id });
			if (content && !is_marker(content)) cache.set(id, content);
			return content;
		},
		copy_clip_from_view(id, text = '') {
			if (text && !is_marker(text)) return invoke('copy_clip', { content: text });
			if (cache.has(id)) return invoke('copy_clip', { content: cache.get(id) });
			return invoke('copy_clip_by_id', { id });
		},
		forget_clip_content: (id) => void cache.delete(id),
		prune_clip_contents: (ids) => {
			for (const id of cache.keys()) if (!ids.has(id)) cache.delete(id);
		},
		is_image_source: (t) => /^data:image\/(png|jpeg|gif|webp|bmp);base64,/.test(t),
		parse_color: (t) => (/^#[0-9a-f]{6}$/i.test(t.trim()) ? { hex: t.trim().toLowerCase(), rgb: 'rgb()' } : null),
		send_settings_changed: (m) => send_settings_changed(m as never),
		drag_lifter: () => ({ moveTo() {}, land: async () => {}, destroy() {} })
	};
}

export type Tuple = [string, string, string, number, number, number, number | null];

/** A `get_clips` tuple: newest first is the caller's order. */
export const clip = (id: number, text = `clip ${id}`, over: Partial<{ category: string; pinned: boolean; saved: boolean; expiresAt: number | null }> = {}): Tuple => [
	text,
	over.category ?? 'text',
	'2026-12-16 09:00:00',
	id,
	over.pinned ? 1 : 0,
	over.saved ? 1 : 0,
	over.expiresAt ?? null
];

export interface TestPage {
	p: Popup;
	bridge: FakeBridge;
	teardown(): void;
	/** Lets answers and handlers run, advancing fake time by `ms`. */
	wait(ms?: number): Promise<void>;
}

export async function mount_test_page(clips: Tuple[] = [], answers: Record<string, unknown> = {}): Promise<TestPage> {
	const bridge = installFakeBridge({
		label: 'popup',
		answers: {
			get_clips: clips,
			get_clip_stats: [clips.length, 0],
			get_universal_paste: false,
			get_queue_items: [],
			get_paste_queue_shortcut: 'Control+Shift+KeyV',
			...answers
		}
	});
	const p = create_popup(test_helpers(), storage_store());
	const focusOff = await listen_focus(p);
	const unmount = mount_popup(p);
	await settle();
	return {
		p,
		bridge,
		teardown() {
			unmount();
			focusOff();
			bridge.uninstall();
		},
		async wait(ms = 0) {
			await vi.advanceTimersByTimeAsync(ms);
			await settle();
		}
	};
}

// Builds a popup page for tests on the fake bridge, with a store over the test
// window's local storage and the shared helpers the page runs with.

import { vi } from 'vitest';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import type { Popup } from '$lib/popup/context';
import { create_popup, listen_focus, mount_popup } from '$lib/popup/popup-page';
import { forget_all_clip_contents } from '$lib/clips';
import { shared_helpers } from '$lib/popup/shared-helpers';
import { storage_store } from '$lib/popup/storage-store';

export type Tuple = [string, string, string, number, number, number, number | null];

/** A `get_clips` tuple: newest first is the caller's order. */
export const clip = (
	id: number,
	text = `clip ${id}`,
	over: Partial<{ category: string; pinned: boolean; saved: boolean; expiresAt: number | null }> = {}
): Tuple => [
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

/** What the native side answers a popup holding `clips`, the queue off. */
export const popup_answers = (clips: Tuple[], answers: Record<string, unknown> = {}): Record<string, unknown> => ({
	get_clips: clips,
	get_clip_stats: [clips.length, 0],
	get_universal_paste: false,
	get_queue_items: [],
	get_paste_queue_shortcut: 'Control+Shift+KeyV',
	...answers
});

export async function mount_test_page(clips: Tuple[] = [], answers: Record<string, unknown> = {}): Promise<TestPage> {
	const bridge = installFakeBridge({ label: 'popup', answers: popup_answers(clips, answers) });
	forget_all_clip_contents();
	const p = create_popup(shared_helpers(), storage_store());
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

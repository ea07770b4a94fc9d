// The popup page as its operations see it: its state, the derived list, the
// shared helpers it builds on and the few elements it reaches into.

import type { ListModel } from './list-model.svelte';
import type { PopupState } from './page-state.svelte';
import type { PopupStore } from './store';

/** The shared clip and text helpers the popup uses. */
export interface SharedHelpers {
	relative_time(created_at: string): string;
	is_image_marker(text: string): boolean;
	/** The text a row shows and searches: a large text's preview, else the text itself. */
	shown_text(text: string): string;
	effective_order(ids: readonly number[], stored: readonly number[]): number[];
	load_clip_content(id: number, text?: string): Promise<string>;
	copy_clip_from_view(id: number, text?: string): Promise<unknown>;
	forget_clip_content(id: number): void;
	prune_clip_contents(ids: ReadonlySet<number>): void;
	/** An image source the page may draw or save. */
	is_image_source(text: string): boolean;
	parse_color(text: string): { hex: string; rgb: string } | null | undefined;
	send_settings_changed(payload: Record<string, unknown>): Promise<void> | void;
	drag_lifter(
		element: HTMLElement,
		at: { x: number; y: number; originX: number; originY: number; maxTilt?: number }
	): Lifter;
}

export interface Lifter {
	moveTo(x: number, y: number): void;
	land(target: Element | null): Promise<void>;
	destroy(): void;
}

export interface Timers {
	splashRemoval?: ReturnType<typeof setTimeout>;
	dragEnd?: ReturnType<typeof setTimeout>;
	animationSettle?: ReturnType<typeof setTimeout>;
	rowsReload?: ReturnType<typeof setTimeout>;
	statsReload?: ReturnType<typeof setTimeout>;
	dropSettle?: ReturnType<typeof setTimeout>;
	[name: string]: ReturnType<typeof setTimeout> | undefined;
}

export interface Popup {
	s: PopupState;
	list: ListModel;
	store: PopupStore;
	shared: SharedHelpers;
	timers: Timers;
	/** Elements set by the components once drawn. */
	el: { search?: HTMLInputElement | null; list?: HTMLElement | null };
}

/** Starts `name`'s timer, dropping one already pending under that name. */
export function restart_timer(p: Popup, name: string, ms: number, fn: () => void): void {
	cancel_timer(p, name);
	p.timers[name] = setTimeout(() => {
		p.timers[name] = undefined;
		fn();
	}, ms);
}

export function cancel_timer(p: Popup, name: string): void {
	const t = p.timers[name];
	if (t !== undefined) clearTimeout(t);
	p.timers[name] = undefined;
}

import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ThemeState } from '$lib/state';
import { installFakeBridge, type FakeBridge } from '$lib/testing';
import SettingsPage from '$lib/settings/SettingsPage.svelte';
import type { Box } from './tour-layout';

// The settings window's boxes as the real 390 x 640 window lays them out,
// found by what each element is (not by its tour mark).
const W = 390;
const H = 640;
const LAYOUT: [selector: string, text: string | null, box: Box][] = [
	['.seg.tabs', null, { left: 78, top: 10, width: 234, height: 32 }],
	['.row', 'Appearance', { left: 14, top: 162, width: 362, height: 48 }],
	['.row', 'Universal Paste', { left: 14, top: 210, width: 362, height: 48 }],
	['.onboarding', null, { left: 14, top: 270, width: 362, height: 132 }],
	['[role=tabpanel] > .tab', 'Global shortcuts', { left: 14, top: 66, width: 362, height: 260 }],
	['[role=tabpanel] > .tab', 'Spaces', { left: 14, top: 66, width: 362, height: 560 }],
	['.title-row', 'Spaces', { left: 18, top: 70, width: 354, height: 28 }],
	// the tallest of the real cards
	['[aria-label="Guided tour"] .card', null, { left: 0, top: 0, width: 320, height: 160 }]
];

/** What each step's card must leave in view: its target, or for the last step the rows it names. */
const UNCOVERED: Record<string, string> = {
	Sections: '.seg.tabs',
	Appearance: '[data-tour="settings-appearance"]',
	'Universal Paste': '[data-tour="settings-universal-paste"]',
	Spaces: '.title-row',
	'Global shortcuts': '[role=tabpanel] > .tab',
	'Settings tour complete': '.onboarding'
};

function box_of(el: Element): Box {
	for (const [selector, text, box] of LAYOUT)
		if (el.matches(selector) && (text === null || el.textContent?.includes(text))) return box;
	return { left: 0, top: 0, width: 0, height: 0 };
}

const rect = (b: Box) => ({ ...b, x: b.left, y: b.top, right: b.left + b.width, bottom: b.top + b.height }) as DOMRect;
const overlap = (a: Box, b: Box) =>
	a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;

/** The card's box as the tour placed it: its pixel place, or centred. */
function card_box(): Box {
	const card = document.querySelector<HTMLElement>('[aria-label="Guided tour"] .card')!;
	const { width, height } = box_of(card);
	if (!card.style.top.endsWith('px')) return { left: (W - width) / 2, top: (H - height) / 2, width, height };
	return { left: parseFloat(card.style.left), top: parseFloat(card.style.top), width, height };
}

let bridge: FakeBridge;

beforeEach(() => {
	vi.useFakeTimers();
	vi.stubGlobal('innerWidth', W);
	vi.stubGlobal('innerHeight', H);
	vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
		return rect(box_of(this));
	});
	Element.prototype.scrollIntoView = () => {};
	bridge = installFakeBridge({ label: 'settings', answers: { get_notch_island: [false, true] } });
});
afterEach(() => {
	bridge.uninstall();
	vi.useRealTimers();
	vi.unstubAllGlobals();
	vi.restoreAllMocks();
	document.body.replaceChildren();
});

describe('settings tour', () => {
	it("puts every step's card beside what it explains", async () => {
		const view = render(SettingsPage, { theme: new ThemeState('settings') });
		await vi.advanceTimersByTimeAsync(700);
		const seen: string[] = [];
		for (;;) {
			await vi.advanceTimersByTimeAsync(200);
			const title = screen.getByRole('heading', { level: 2, name: (_, el) => !!el.closest('.card') }).textContent!;
			seen.push(title);
			const mark = UNCOVERED[title];
			if (mark) {
				const target = box_of(document.querySelector(mark)!);
				expect(target.height, title).toBeGreaterThan(0);
				expect(
					overlap(card_box(), target),
					`${title}: card ${JSON.stringify(card_box())} on ${JSON.stringify(target)}`
				).toBe(false);
			}
			const next = screen.queryByRole('button', { name: 'Continue' });
			if (!next) break;
			await fireEvent.click(next);
		}
		expect(seen).toEqual(['Welcome to Settings', ...Object.keys(UNCOVERED)]);
		view.unmount();
	});
});

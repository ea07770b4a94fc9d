import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/svelte';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import { parse_color } from './shared';
import ColorPreview from './ColorPreview.svelte';

let bridge: FakeBridge;

beforeEach(() => {
	bridge = installFakeBridge({ answers: { copy_clip: null } });
});

afterEach(() => {
	cleanup();
	bridge.uninstall();
});

describe('colour preview copy buttons', () => {
	const color = parse_color('#3b82f6')!;

	it.each([
		['Copy HEX', '#3b82f6'],
		['Copy RGB', color.rgb],
		['Copy HSL', color.hsl]
	])('%s draws its mark, copies %s and then shows the tick', async (name, content) => {
		render(ColorPreview, { id: 7, color, dark: false });
		const button = screen.getByRole('button', { name });
		// A drawn mark, not a glyph that common fonts lack.
		expect(button.querySelector('svg')).not.toBeNull();
		expect(button.textContent).not.toContain('⧉');

		await fireEvent.click(button);
		await settle();
		expect(bridge.callsOf('copy_clip')).toEqual([{ content }]);
		expect(button.textContent).toContain('✓');
		expect(button.querySelector('svg')).toBeNull();
	});
});

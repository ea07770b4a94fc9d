import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import ShortcutsTab from './ShortcutsTab.svelte';
import { Shortcuts } from './shortcuts.svelte';

let bridge: FakeBridge;
let shortcuts: Shortcuts;

beforeEach(() => {
	bridge = installFakeBridge({ label: 'settings' });
	shortcuts = new Shortcuts();
});
afterEach(() => {
	shortcuts.destroy();
	bridge.uninstall();
});

const caps = (name: string) =>
	[...screen.getByRole('group', { name: `${name} shortcut` }).querySelectorAll('kbd')].map((k) => k.textContent);

describe('shortcuts tab', () => {
	it('shows both shortcuts as keycaps, the lower-case form included', () => {
		shortcuts.popupShortcut = 'ctrl+shift+b';
		render(ShortcutsTab, { shortcuts });
		expect(caps('Open Corvane')).toEqual(['Ctrl', 'Shift', 'B']);
		expect(caps('Universal Paste Queue')).toEqual(['Ctrl', 'Shift', 'V']);
		expect(screen.getByText('Default')).toBeTruthy();
	});

	it('records with only Cancel shown, then offers Save, and shows the outcome under its editor', async () => {
		render(ShortcutsTab, { shortcuts });
		await fireEvent.click(screen.getAllByRole('button', { name: 'Record' })[0]);
		expect(screen.getByText('Press keys…')).toBeTruthy();
		expect(screen.getAllByRole('button', { name: 'Cancel' })).toHaveLength(1);
		await fireEvent.keyDown(window, { code: 'ControlLeft', key: 'Control', ctrlKey: true });
		expect(screen.getByText('Ctrl', { selector: '.hint' })).toBeTruthy();
		await fireEvent.keyDown(window, { code: 'KeyK', key: 'k', ctrlKey: true, altKey: true });
		expect(caps('Open Corvane')).toEqual(['Ctrl', 'Alt', 'K']);
		await fireEvent.click(screen.getByRole('button', { name: 'Save' }));
		await settle();
		expect(screen.getByRole('status').textContent).toBe('Shortcut updated.');
		expect(caps('Open Corvane')).toEqual(['Ctrl', 'Alt', 'K']);
	});

	it('shows the Shift-only refusal and sends nothing', async () => {
		render(ShortcutsTab, { shortcuts });
		await fireEvent.click(screen.getAllByRole('button', { name: 'Record' })[1]);
		await fireEvent.keyDown(window, { code: 'KeyA', key: 'A', shiftKey: true });
		await fireEvent.click(screen.getByRole('button', { name: 'Save' }));
		expect(screen.getByRole('alert').textContent).toBe('Shift alone is not enough: include Ctrl, Alt or Win.');
		expect(bridge.callsOf('update_paste_queue_shortcut')).toEqual([]);
	});
});

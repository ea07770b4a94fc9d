import { describe, expect, it } from 'vitest';
import { key_label, shortcut_label, shortcut_parts } from './index';

describe('shortcut labels', () => {
	it.each([
		['Control+Shift+KeyB', 'Ctrl+Shift+B'],
		['Control+Shift+KeyV', 'Ctrl+Shift+V'],
		['', 'None'],
		['Super+Alt+Digit1', 'Win+Alt+1'],
		['CommandOrControl + Backspace', 'Ctrl+⌫'],
		['meta+option+Escape', 'Win+Alt+Esc'],
		['Shift+Enter', 'Shift+Enter'],
		['Ctrl+a', 'Ctrl+A'],
		['Control+F5', 'Ctrl+F5'],
		['Control+KeyAB', 'Ctrl+KeyAB']
	])('%j reads %j', (text, label) => {
		expect(shortcut_label(text)).toBe(label);
	});

	it('labels keys and splits hotkeys', () => {
		expect(shortcut_parts(null)).toEqual(['None']);
		expect(shortcut_parts('Alt+Delete')).toEqual(['Alt', '⌫']);
		expect(key_label('return')).toBe('Enter');
		expect(key_label('cmd')).toBe('Win');
		expect(key_label('Space')).toBe('Space');
	});
});

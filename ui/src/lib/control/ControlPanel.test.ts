import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import ControlPanel from './ControlPanel.svelte';

let bridge: FakeBridge;

function show(answers: Record<string, unknown>) {
	bridge = installFakeBridge({
		label: 'control',
		answers: { get_clip_stats: [0, 0], get_queue_items: [], get_notch_island: [false, true], ...answers }
	});
	return render(ControlPanel);
}

const item = (name: string | RegExp) =>
	screen.queryByRole('menuitem', { name }) ?? screen.getByRole('menuitemcheckbox', { name });

afterEach(() => bridge.uninstall());

describe('control panel', () => {
	it('draws every item with its label and trailing text', async () => {
		show({ get_clip_stats: [3, 1], get_queue_items: ['a'] });
		await settle(200);
		const labels = [...document.querySelectorAll('button.item')].map((b) => b.textContent?.replace(/\s+/g, ' ').trim());
		expect(labels).toEqual([
			'Universal Paste Queue',
			'Disable Corvane',
			'Clear Clipboard History 3',
			'Clear Paste Queue 1',
			'Open Dashboard ›',
			'Settings Ctrl+,',
			'Check for Updates',
			'Quit Corvane Alt+F4'
		]);
		expect(screen.getAllByRole('group').map((g) => g.getAttribute('aria-labelledby'))).toHaveLength(3);
		expect(screen.getByText('Quick Action')).toBeTruthy();
	});

	it('dims the queue while paused and disables clearing an empty history', async () => {
		show({ get_clipboard_paused: true });
		await settle(200);
		expect(item('Enable Corvane')).toBeTruthy();
		const queue = item('Universal Paste Queue') as HTMLButtonElement;
		expect(queue.disabled && queue.classList.contains('dimmed')).toBe(true);
		await fireEvent.click(queue);
		expect(bridge.callsOf('set_universal_paste')).toEqual([]);
		expect((item('Clear Clipboard History') as HTMLButtonElement).disabled).toBe(true);
		expect(item('Clear Clipboard History').textContent?.trim()).toBe('Clear Clipboard History');
	});

	it('draws the notch item only where it is supported, as a check box', async () => {
		show({ get_notch_island: [true, true] });
		await settle(200);
		const notch = screen.getByRole('menuitemcheckbox', { name: /Notch Island/ });
		expect(notch.getAttribute('aria-checked')).toBe('true');
		expect(notch.textContent).toContain('On');
	});

	it('says the state of each switch without colour: the queue as a check box, capture in its description', async () => {
		show({ get_universal_paste: false, get_clipboard_paused: false });
		await settle(200);
		const queue = screen.getByRole('menuitemcheckbox', { name: 'Universal Paste Queue' });
		const capture = () => item(/Corvane$/);
		const described = (el: HTMLElement) =>
			document.getElementById(el.getAttribute('aria-describedby') ?? '')?.textContent;
		const states = () => [queue.getAttribute('aria-checked'), capture().textContent?.trim(), described(capture())];
		expect(states()).toEqual(['false', 'Disable Corvane', 'Capture is on']);
		await fireEvent.click(queue);
		await settle();
		expect(states()).toEqual(['true', 'Disable Corvane', 'Capture is on']);
		bridge.answer('set_clipboard_paused', true);
		await fireEvent.click(capture());
		await settle();
		expect(states()).toEqual(['true', 'Enable Corvane', 'Capture is paused']);
		expect(capture().getAttribute('role')).toBe('menuitem');
	});
});

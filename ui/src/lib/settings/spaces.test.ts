import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import { new_space_id, next_space_label, Spaces } from './spaces.svelte';

let bridge: FakeBridge;
let spaces: Spaces;

const KEYS = {
	labels: 'corvane.categoryLabels',
	custom: 'corvane.customCategories',
	colours: 'corvane.categoryColors',
	hidden: 'corvane.hiddenCategories'
};

const store = (key: string, value: unknown) =>
	localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));
const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? 'null');
const space = (id: string, label: string, dot = '#4a90d9') => ({ id, label, dot });
const saves = () =>
	bridge.emitted('settings-changed').filter((e) => (e.payload as { kind: string }).kind === 'categories');

beforeEach(() => {
	bridge = installFakeBridge({ label: 'settings' });
	spaces = new Spaces();
});
afterEach(() => bridge.uninstall());

describe('naming new spaces', () => {
	it.each([
		[[], 'Space 1'],
		[[space('custom-1', 'Space 1'), space('custom-3', 'Space 3')], 'Space 4'],
		[[space('custom-1', 'Work'), space('custom-2', 'Space 4')], 'Space 3'],
		[[space('custom-1', 'Space 2')], 'Space 3']
	])('with %j the next is %s', (custom, label) => {
		expect(next_space_label(custom)).toBe(label);
	});

	it('moves a new id on while another space holds it', () => {
		const custom = [space('custom-1000', 'A'), space('custom-1001', 'B')];
		expect(new_space_id(custom, 1000)).toBe('custom-1002');
		expect(new_space_id(custom, 999)).toBe('custom-999');
	});

	it('creates, stores and announces a new space in rename mode', async () => {
		vi.spyOn(Date, 'now').mockReturnValue(1700000000000);
		vi.spyOn(Math, 'random').mockReturnValue(0.99);
		const id = await spaces.new_space();
		await settle();
		expect(id).toBe('custom-1700000000000');
		expect(stored(KEYS.custom)).toEqual([space(id, 'Space 1', '#a98ed6')]);
		expect(stored(KEYS.colours)).toEqual({ [id]: '#a98ed6' });
		expect(stored(KEYS.labels)).toMatchObject({ all: 'All', [id]: 'Space 1' });
		expect([spaces.renamingId, spaces.editText]).toEqual([id, 'Space 1']);
		expect(saves()).toHaveLength(1);
	});
});

describe('loading', () => {
	it('stops at the first unreadable key, keeping what came before and removing nothing', () => {
		store(KEYS.labels, { text: 'Notes' });
		store(KEYS.custom, [space('custom-1', 'Old')]);
		store(KEYS.colours, { text: '#111111' });
		store(KEYS.hidden, ['code']);
		spaces.load();

		store(KEYS.labels, { text: 'Writing' });
		store(KEYS.custom, '[{"id": "custom-2"'); // cut short
		store(KEYS.colours, { text: '#222222' });
		store(KEYS.hidden, []);
		spaces.load();

		expect(spaces.labels.text).toBe('Writing');
		expect(spaces.custom).toEqual([space('custom-1', 'Old')]);
		expect(spaces.colours).toEqual({ text: '#111111' });
		expect(spaces.hidden).toEqual(['code']);
		expect(localStorage.getItem(KEYS.custom)).toBe('[{"id": "custom-2"');
	});

	it('hands out only #rrggbb colours, as dots and as stored colours', () => {
		store(KEYS.custom, [{ id: 'custom-1', label: '<img src=x onerror=alert(1)>', dot: 'red;background:url(//x)' }]);
		store(KEYS.colours, { text: 'url(javascript:1)', code: '#12345', link: '#A1B2C3' });
		spaces.load();
		const dots = Object.fromEntries(spaces.rows.map((r) => [r.id, r.dot]));
		expect(dots).toMatchObject({ text: '#4a90d9', code: '#6f8261', link: '#A1B2C3', 'custom-1': '#6e8466' });
		expect(spaces.rows.at(-1)?.label).toBe('<img src=x onerror=alert(1)>');
	});

	it('lists the built-ins but "all" in their order, then the custom spaces', () => {
		store(KEYS.custom, [space('custom-2', 'B'), space('custom-1', 'A')]);
		store(KEYS.hidden, ['all', 'image']);
		spaces.load();
		expect(spaces.rows.map((r) => r.id)).toEqual([
			'saved',
			'text',
			'code',
			'link',
			'email',
			'number',
			'image',
			'pinned',
			'color',
			'custom-2',
			'custom-1'
		]);
		expect(spaces.rows.filter((r) => r.hidden).map((r) => r.id)).toEqual(['image']);
	});
});

describe('changes', () => {
	it('keeps what another window stored since the last load', () => {
		store(KEYS.custom, [space('custom-1', 'Mine')]);
		spaces.load();
		// the dashboard creates a space and recolours text meanwhile
		store(KEYS.custom, [space('custom-1', 'Mine'), space('custom-2', 'From the dashboard')]);
		store(KEYS.colours, { text: '#123456', 'custom-2': '#654321' });
		spaces.toggle_hidden('code');
		expect(stored(KEYS.custom).map((c: { id: string }) => c.id)).toEqual(['custom-1', 'custom-2']);
		expect(stored(KEYS.colours)).toEqual({ text: '#123456', 'custom-2': '#654321' });
		expect(stored(KEYS.hidden)).toEqual(['code']);
	});

	it('renames, keeping the old name for a blank one', () => {
		store(KEYS.custom, [space('custom-1', 'Work')]);
		spaces.load();
		for (const [typed, label] of [
			['  Projects  ', 'Projects'],
			['   ', 'Projects'],
			['', 'Projects']
		]) {
			spaces.start_rename('custom-1');
			spaces.editText = typed;
			spaces.commit_rename();
			expect(stored(KEYS.custom)[0].label).toBe(label);
			expect(stored(KEYS.labels)['custom-1']).toBe(label);
		}
		spaces.start_rename('custom-1');
		spaces.editText = 'Dropped';
		spaces.cancel_rename();
		spaces.commit_rename();
		expect(stored(KEYS.custom)[0].label).toBe('Projects');
	});

	it('deletes a space in rename mode in one save', async () => {
		store(KEYS.custom, [space('custom-1', 'Work')]);
		store(KEYS.colours, { 'custom-1': '#111111', text: '#222222' });
		store(KEYS.hidden, ['custom-1']);
		spaces.load();
		spaces.start_rename('custom-1');
		spaces.delete_space('custom-1');
		spaces.delete_space('text'); // built-ins cannot go
		await settle();
		expect(spaces.renamingId).toBeNull();
		expect(stored(KEYS.custom)).toEqual([]);
		expect(stored(KEYS.colours)).toEqual({ text: '#222222' });
		expect(stored(KEYS.hidden)).toEqual([]);
		expect(stored(KEYS.labels)['custom-1']).toBeUndefined();
		expect(saves()).toHaveLength(1);
	});

	it('never hides "all"', () => {
		spaces.toggle_hidden('all');
		expect(localStorage.getItem(KEYS.hidden)).toBeNull();
	});

	it('shows picked colours at once and saves once, when the picker closes', async () => {
		store(KEYS.custom, [space('custom-1', 'Work', '#111111')]);
		spaces.load();
		spaces.open_picker('custom-1');
		expect(spaces.pickerColor).toBe('#111111');
		for (const c of ['#aa0000', '#bb0000', 'not a colour', '#cc0000']) spaces.picker_change(c);
		expect(spaces.rows.at(-1)?.dot).toBe('#cc0000');
		expect(localStorage.getItem(KEYS.colours)).toBeNull();
		// another window's change to a different key survives the save
		store(KEYS.hidden, ['text']);
		spaces.picker_close();
		await settle();
		expect(stored(KEYS.colours)).toEqual({ 'custom-1': '#cc0000' });
		expect(stored(KEYS.custom)[0].dot).toBe('#cc0000');
		expect(stored(KEYS.hidden)).toEqual(['text']);
		expect(saves()).toHaveLength(1);
		expect(spaces.pickerTarget).toBeNull();
	});
});

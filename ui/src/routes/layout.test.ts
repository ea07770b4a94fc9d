import { render } from '@testing-library/svelte';
import { afterEach, describe, expect, it } from 'vitest';
import Layout from './+layout.svelte';

function rightClick(target: EventTarget): MouseEvent {
	const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 });
	target.dispatchEvent(event);
	return event;
}

describe('root layout', () => {
	afterEach(() => document.body.replaceChildren());

	it('keeps the context menu shut anywhere, also over text fields, while mounted', () => {
		const field = document.body.appendChild(document.createElement('textarea'));
		const reached: EventTarget[] = [];
		const spy = (e: Event) => reached.push(e.currentTarget!);
		field.addEventListener('contextmenu', spy);
		document.addEventListener('contextmenu', spy);

		const view = render(Layout);
		expect(rightClick(field).defaultPrevented).toBe(true);
		expect(rightClick(document.body).defaultPrevented).toBe(true);
		expect(reached).toEqual([]); // stopped before it reached the page's own handlers

		view.unmount();
		expect(rightClick(field).defaultPrevented).toBe(false);
		expect(reached).toEqual([field, document]);
	});
});

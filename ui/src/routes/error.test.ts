import { render } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import ErrorPage from './+error.svelte';

const page = vi.hoisted(() => ({ status: 404, error: { message: 'Not Found' } }));
vi.mock('$app/state', () => ({ page }));

describe('error page', () => {
	it('shows the status as the heading and the message below it', () => {
		const { container } = render(ErrorPage);
		expect(container.querySelector('h1')?.textContent).toBe('404');
		expect(container.querySelector('h1 + p')?.textContent).toBe('Not Found');
	});
});

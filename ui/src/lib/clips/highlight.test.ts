import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import { Highlighted, highlight_pieces } from './index';

describe('highlighter', () => {
	it.each([
		['Hello hello', 'hello', [['Hello', true], [' ', false], ['hello', true]]],
		['a < b & lt', 'lt', [['a < b & ', false], ['lt', true]]],
		['1+1=2 (yes)', '+1=2 (', [['1', false], ['+1=2 (', true], ['yes)', false]]],
		['text', '  ', [['text', false]]],
		['text', 'zzz', [['text', false]]],
		['', 'x', []]
	])('%j with %j', (text, query, pieces) => {
		expect(highlight_pieces(text, query).map((p) => [p.text, p.mark])).toEqual(pieces);
	});

	it('renders text nodes and marks; markup in a clip stays text', () => {
		const { container } = render(Highlighted, { text: '<img src=x onerror=alert(1)> &lt; lt', query: 'lt' });
		expect(container.querySelector('img')).toBeNull();
		expect(container.textContent).toBe('<img src=x onerror=alert(1)> &lt; lt');
		expect([...container.querySelectorAll('mark.search-highlight')].map((m) => m.textContent)).toEqual(['lt', 'lt']);
	});
});

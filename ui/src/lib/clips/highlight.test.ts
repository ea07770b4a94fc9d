import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import { Highlighted, highlight_pieces } from './index';

describe('highlighter', () => {
	it.each([
		[
			'Hello hello',
			'hello',
			[
				['Hello', true],
				[' ', false],
				['hello', true]
			]
		],
		[
			'a < b & lt',
			'lt',
			[
				['a < b & ', false],
				['lt', true]
			]
		],
		[
			'1+1=2 (yes)',
			'+1=2 (',
			[
				['1', false],
				['+1=2 (', true],
				['yes)', false]
			]
		],
		['text', '  ', [['text', false]]],
		['text', 'zzz', [['text', false]]],
		['', 'x', []]
	])('%j with %j', (text, query, pieces) => {
		expect(highlight_pieces(text, query).map((p) => [p.text, p.mark])).toEqual(pieces);
	});

	// Every printable ASCII character that is not a letter, digit or blank.
	const punctuation = [...'!"#$%&\'()*+,-./:;<=>?@[\\]^_`{|}~'];

	it.each(punctuation)('finds %j as typed, alone and inside a word', (p) => {
		const text = `a${p}b and A${p}B`;
		expect(
			highlight_pieces(text, p)
				.filter((x) => x.mark)
				.map((x) => x.text)
		).toEqual([p, p]);
		expect(highlight_pieces(text, `a${p}b`).map((x) => [x.text, x.mark])).toEqual([
			[`a${p}b`, true],
			[' and ', false],
			[`A${p}B`, true]
		]);
	});

	it.each([
		['Send an e-mail, well-known E-MAIL', 'e-mail', ['e-mail', 'E-MAIL']],
		['a\\b c:\\temp', '\\', ['\\', '\\']],
		['price $5.00 (net)', '$5.00 (', ['$5.00 (']],
		['grin 😀 and 😀!', '😀', ['😀', '😀']],
		// half a surrogate pair widens to the whole character
		['grin 😀 and 😀!', '\ud83d', ['😀', '😀']],
		['𝒜 and 𝒜', '𝒜', ['𝒜', '𝒜']],
		// a letter keeps its combining marks
		['cafe\u0301 or cafe', 'cafe', ['cafe\u0301', 'cafe']],
		['cafe\u0301', 'e\u0301', ['e\u0301']],
		['cafe\u0301', '\u0301', ['e\u0301']],
		['n\u0303o\u0308', 'o', ['o\u0308']],
		// joined emoji stay whole
		['team 👩‍💻 here', '👩', ['👩‍💻']],
		['hi 👋🏽 there', '👋', ['👋🏽']],
		// lower-casing that lengthens the text keeps the marks on their letters
		['İstanbul and istanbul', 'stan', ['stan', 'stan']],
		['İİ x i', 'i', ['İ', 'İ', 'i']],
		['ΣΊΣΥΦΟΣ σίσυφος', 'σίσυφο', ['ΣΊΣΥΦΟ', 'σίσυφο']]
	])('%j with %j marks %j', (text, query, marks) => {
		const pieces = highlight_pieces(text, query);
		expect(pieces.filter((p) => p.mark).map((p) => p.text)).toEqual(marks);
		expect(pieces.map((p) => p.text).join('')).toBe(text);
	});

	it('renders text nodes and marks; markup in a clip stays text', () => {
		const { container } = render(Highlighted, { text: '<img src=x onerror=alert(1)> &lt; lt', query: 'lt' });
		expect(container.querySelector('img')).toBeNull();
		expect(container.textContent).toBe('<img src=x onerror=alert(1)> &lt; lt');
		expect([...container.querySelectorAll('mark.search-highlight')].map((m) => m.textContent)).toEqual(['lt', 'lt']);
	});
});

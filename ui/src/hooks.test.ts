import { describe, expect, it } from 'vitest';
import { reroute } from './hooks';

describe('reroute', () => {
	it('sends the boot page path to the root route and leaves the others alone', () => {
		const route = (path: string) => reroute({ url: new URL(`corvane://localhost${path}`), fetch });
		expect(route('/index.html')).toBe('/');
		expect(route('/')).toBeUndefined();
		expect(route('/settings')).toBeUndefined();
		expect(route('/popup/index.html')).toBeUndefined();
	});
});

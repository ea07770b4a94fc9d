import { afterEach, describe, expect, it } from 'vitest';
import { mark_once } from './timeline';

afterEach(() => performance.clearMarks());

describe('timeline marks', () => {
	it('keeps only the first mark of a name, however often the page reloads', () => {
		for (let i = 0; i < 50; i++) mark_once('clips-applied');
		mark_once('board-drawn');
		expect(performance.getEntriesByName('clips-applied', 'mark')).toHaveLength(1);
		expect(performance.getEntriesByName('board-drawn', 'mark')).toHaveLength(1);
	});
});

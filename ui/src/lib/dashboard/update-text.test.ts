import { describe, expect, it } from 'vitest';
import { note_lines, update_sub_line } from './update-text';

describe('update dialog texts', () => {
	it.each([
		['2.2.1', 'You have 2.2.1. Your clips, pins and spaces stay exactly as they are.'],
		['2.3.0-beta', 'You have 2.3.0-beta. Your clips, pins and spaces stay exactly as they are.'],
		['', 'Your clips, pins and spaces stay exactly as they are.']
	])('the sub line for running version %j', (running, line) => {
		expect(update_sub_line(running)).toBe(line);
	});

	it.each([
		[undefined, []],
		['', []],
		['Faster board', ['Faster board']],
		['Faster board\nFewer crashes', ['Faster board', 'Fewer crashes']],
		['- one\r\n- two\r- three', ['- one', '- two', '- three']],
		['\n\nFirst\n\nSecond  \n\n', ['First', '', 'Second']],
		['  indented\n    more', ['  indented', '    more']]
	])('the notes %j read as lines %j', (notes, lines) => {
		expect(note_lines(notes)).toEqual(lines);
	});
});

import { describe, expect, it } from 'vitest';
import { chip_scroll_left, strip_fades } from './strip-scroll';
import { route_wheel } from './wheel';

describe('the spaces strip scrolling sideways', () => {
	it.each([
		// scroll left, content width, view width -> fades
		[0, 800, 800, { start: false, end: false }],
		[0, 1400, 800, { start: false, end: true }],
		[300, 1400, 800, { start: true, end: true }],
		[600, 1400, 800, { start: true, end: false }],
		[599.5, 1400, 800, { start: true, end: false }]
	])('at %d of %d in %d fades %j', (left, content, view, fades) => {
		expect(strip_fades(left, content, view)).toEqual(fades);
	});

	it.each([
		// scroll left, view width, chip left, chip width -> scroll left
		['a chip in view stays', 0, 800, 200, 90, 0],
		['a chip cut at the right end comes in, clear of the fade', 0, 800, 760, 90, 760 + 90 + 44 - 800],
		['a chip cut at the left end comes in, clear of the fade', 500, 800, 520, 90, 520 - 44],
		['the first chip scrolls to the start', 300, 800, 20, 60, 0],
		['a chip wider than the view shows its start', 0, 100, 400, 300, 400 - 44]
	])('%s', (_name, left, view, chip_left, chip_width, next) => {
		expect(chip_scroll_left(left, view, chip_left, chip_width)).toBe(next);
	});
});

describe('wheel turns over the workspace', () => {
	function setup(strip_room: number, strip_left = 0) {
		const workspace = document.createElement('main');
		const strip = workspace.appendChild(document.createElement('nav'));
		strip.className = 'category-strip';
		const chip = strip.appendChild(document.createElement('button'));
		const board = workspace.appendChild(document.createElement('div'));
		const sized = (el: HTMLElement, box: Record<string, number>) => {
			for (const [key, value] of Object.entries(box)) Object.defineProperty(el, key, { value, configurable: true });
		};
		sized(strip, { scrollWidth: 800 + strip_room, clientWidth: 800, scrollHeight: 56, clientHeight: 56 });
		sized(board, { scrollHeight: 3000, clientHeight: 500, clientWidth: 800 });
		sized(workspace, { clientHeight: 560 });
		strip.scrollLeft = strip_left;
		document.body.appendChild(workspace);
		return { workspace, strip, chip, board };
	}

	const wheel = (target: HTMLElement, deltaY: number, deltaX = 0) => {
		const event = new WheelEvent('wheel', { deltaY, deltaX, bubbles: true, cancelable: true });
		Object.defineProperty(event, 'target', { value: target });
		return event;
	};

	it.each([
		['scrolls a strip that overflows sideways', 600, 0, 100, { strip: 100, board: 0 }],
		['scrolls the strip back', 600, 300, -100, { strip: 200, board: 0 }],
		['scrolls the board once the strip is at its end', 600, 600, 100, { strip: 600, board: 100 }],
		['scrolls the board when the strip has no more chips than room', 0, 0, 100, { strip: 0, board: 100 }]
	])('over a chip, a plain wheel turn %s', (_name, room, left, delta, after) => {
		const { workspace, strip, chip, board } = setup(room, left);
		const event = wheel(chip, delta);
		route_wheel(event, workspace, board);
		expect({ strip: strip.scrollLeft, board: board.scrollTop }).toEqual(after);
		expect(event.defaultPrevented).toBe(true);
		workspace.remove();
	});

	it('leaves a sideways turn over the strip to the strip itself', () => {
		const { workspace, strip, chip, board } = setup(600);
		const event = wheel(chip, 10, 80);
		route_wheel(event, workspace, board);
		expect(event.defaultPrevented).toBe(false);
		expect({ strip: strip.scrollLeft, board: board.scrollTop }).toEqual({ strip: 0, board: 0 });
		workspace.remove();
	});
});

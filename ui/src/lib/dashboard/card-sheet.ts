// A card's size, lean and colours come from classes whose rules live in one
// style sheet, never from an inline style. The web engine keeps memory for
// every element with an inline style that it draws or restyles, and a board
// draws a new card with each copy: inline styles there made the page grow by
// about 0.1 MB a copy for as long as it ran. Classes cost nothing per card.

import { CARD_BOXES, rest_tilt, type CardColors } from './card-look';

/** Properties a paint class sets, by the colour field that gives each value. */
const PAINT_PROPERTIES: readonly [string, keyof CardColors | 'dot'][] = [
	['--card-head', 'header'],
	['--card-bg', 'body'],
	['--card-text', 'text'],
	['--card-muted', 'muted'],
	['--card-border', 'border'],
	['--card-header-text', 'headerText'],
	['--card-header-muted', 'headerMuted'],
	['--dot', 'dot']
];

// Paint classes by what they paint; a board meets a handful of colours.
const paints = new Map<string, string>();

/**
 * A sheet made by script and adopted by the document: the page's content
 * policy forbids style elements that do not come from the app's own files.
 * Where a document cannot adopt sheets, a style element stands in.
 */
function new_sheet(): CSSStyleSheet | null {
	if (typeof document === 'undefined') return null;
	if ('adoptedStyleSheets' in document && typeof CSSStyleSheet === 'function') {
		const made = new CSSStyleSheet();
		document.adoptedStyleSheets = [...document.adoptedStyleSheets, made];
		return made;
	}
	const element = document.createElement('style');
	document.head.append(element);
	return element.sheet;
}

const sheet = new_sheet();

/** A rule for `selector` whose declarations are set one by one, so no value can carry other CSS. */
function add_rule(selector: string, declarations: [string, string][]): void {
	if (!sheet) return;
	const rule = sheet.cssRules[sheet.insertRule(`${selector} {}`, sheet.cssRules.length)] as CSSStyleRule;
	for (const [name, value] of declarations) rule.style.setProperty(name, value);
}

// A slot and its card take the size of their size class (`--card-w`, `--card-h`).
for (const [size, box] of Object.entries(CARD_BOXES))
	add_rule(`.${size}`, [
		['--card-w', `${box.width}px`],
		['--card-h', `${box.height}px`]
	]);
for (let lean = 0; lean < 5; lean++) add_rule(`.card-lean-${lean}`, [['--tilt', rest_tilt(lean)]]);

/** The class of the rest lean that stays with clip `id` wherever it moves on the board. */
export function lean_class(id: number): string {
	return `card-lean-${((id % 5) + 5) % 5}`;
}

/** The class that paints a card with `colors` and its space dot with `dot`; its rule is made once. */
export function paint_class(colors: CardColors, dot: string): string {
	const values = PAINT_PROPERTIES.map(
		([name, field]) => [name, field === 'dot' ? dot : String(colors[field])] as [string, string]
	);
	const key = values.map(([, value]) => value).join('|');
	let name = paints.get(key);
	if (!name) {
		name = `card-paint-${paints.size}`;
		paints.set(key, name);
		add_rule(`.${name}`, values);
	}
	return name;
}

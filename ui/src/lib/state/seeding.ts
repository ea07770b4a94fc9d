// Start-up seeding of the dashboard and popup: built-in colours and badge
// symbols are filled in where missing, keeping every stored entry.

import { BUILTIN_COLORS, DEFAULT_SYMBOLS, PICTURE_EMOJI, STORAGE_KEYS as K } from './keys';
import { read_category_colors, read_category_symbols } from './readers';
import { write_json } from './storage';

/** The colour map with every built-in space given its colour; stored when one was added. */
export function seed_category_colors(): Record<string, string> {
	const colors = read_category_colors('remove') ?? {};
	let added = false;
	for (const [id, color] of Object.entries(BUILTIN_COLORS)) {
		if (!(id in colors)) {
			colors[id] = color;
			added = true;
		}
	}
	if (added) write_json(K.categoryColors, colors);
	return colors;
}

const is_stale_symbol = (value: string | undefined): boolean =>
	!value || (PICTURE_EMOJI as readonly string[]).includes(value);

/** The symbol map with each clip category's default where it is missing, empty or the picture emoji. */
export function seed_category_symbols(): Record<string, string> {
	const symbols = read_category_symbols('remove') ?? {};
	let changed = false;
	for (const [id, symbol] of Object.entries(DEFAULT_SYMBOLS)) {
		if (is_stale_symbol(symbols[id])) {
			symbols[id] = symbol;
			changed = true;
		}
	}
	if (changed) write_json(K.categorySymbols, symbols);
	return symbols;
}

/** A badge symbol as shown: the picture emoji reads as "IMG", a missing one the default, else "T". */
export function space_symbol(symbols: Readonly<Record<string, string>> | null, category: string): string {
	const value = symbols?.[category];
	if (value && (PICTURE_EMOJI as readonly string[]).includes(value)) return 'IMG';
	return value || DEFAULT_SYMBOLS[category] || 'T';
}

/** Colour and symbol seeding, as the dashboard and popup run it at mount. */
export function seed_defaults(): { colors: Record<string, string>; symbols: Record<string, string> } {
	return { colors: seed_category_colors(), symbols: seed_category_symbols() };
}

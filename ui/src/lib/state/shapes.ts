// The shapes stored values must have; each answers the usable part of a parsed
// value, or undefined when the value as a whole is of the wrong kind.

const HEX6 = /^#[0-9a-f]{6}$/i;

/** A colour the pages may put into CSS: exactly #rrggbb. */
export function is_css_hex(value: unknown): value is string {
	return typeof value === 'string' && HEX6.test(value);
}

function is_object(value: unknown): value is Record<string, unknown> {
	return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** An object's entries whose values pass `keep`. */
export function map_of<V>(keep: (v: unknown) => v is V): (value: unknown) => Record<string, V> | undefined {
	return (value) => {
		if (!is_object(value)) return undefined;
		const out: Record<string, V> = {};
		for (const [k, v] of Object.entries(value)) if (keep(v)) out[k] = v;
		return out;
	};
}

/** An array's elements that pass `keep`. */
export function list_of<V>(keep: (v: unknown) => v is V): (value: unknown) => V[] | undefined {
	return (value) => (Array.isArray(value) ? value.filter(keep) : undefined);
}

export const is_text = (v: unknown): v is string => typeof v === 'string';
export const is_integer = (v: unknown): v is number => Number.isInteger(v);
export const is_seconds = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v) && v >= 0;

/** A custom space as stored in `corvane.customCategories`. */
export interface CustomCategory {
	id: string;
	label: string;
	/** Its colour, always #rrggbb. */
	dot: string;
}

/** Custom spaces with text ids and labels; a colour that is not #rrggbb becomes the fallback. */
export function custom_categories(fallback_dot: string): (value: unknown) => CustomCategory[] | undefined {
	return (value) => {
		if (!Array.isArray(value)) return undefined;
		const out: CustomCategory[] = [];
		for (const item of value) {
			if (!is_object(item) || typeof item.id !== 'string' || item.id === '') continue;
			const label = typeof item.label === 'string' ? item.label : '';
			out.push({ id: item.id, label, dot: is_css_hex(item.dot) ? item.dot : fallback_dot });
		}
		return out;
	};
}

// The sticker picker's catalogue and the card's title rule.

const FAMILIES: [prefix: string, variants: string[], label: (variant: string) => string][] = [
	['classic-', ['black', 'silver', 'gold', 'bronze', 'blue', 'purple', 'pink', 'green'], (v) => `${v} Clip`],
	['decor-', ['heart', 'star', 'cloud', 'rainbow', 'avocado', 'paw', 'flower', 'cupcake'], (v) => v],
	['tape-', ['beige', 'blue', 'pink', 'yellow', 'green', 'polka', 'grid', 'floral', 'stripe'], (v) => `${v} Tape`],
	['paperclip-', ['silver', 'purple', 'pink', 'green', 'yellow', 'heart', 'star'], (v) => `${v} Clip`],
	['pin-', ['red', 'blue', 'green', 'yellow', 'black', 'brass', 'silver'], (v) => `${v} Pin`],
	['magnet-', ['red', 'blue', 'black', 'white', 'green', 'heart', 'star'], (v) => `${v} Magnet`]
];

const capitalise = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

export interface StickerOption {
	id: string;
	label: string;
}

/** Every sticker the picker offers, "No Clip" first: 51 in all. */
export const STICKER_OPTIONS: readonly StickerOption[] = [
	{ id: 'none', label: 'No Clip' },
	...FAMILIES.flatMap(([prefix, variants, label]) =>
		variants.map((variant) => ({ id: prefix + variant, label: capitalise(label(variant)) }))
	),
	{ id: 'hook-metal', label: 'Adhesive Hook' },
	{ id: 'hook-wood', label: 'Wooden Peg' },
	{ id: 'specialty-wooden', label: 'Wooden' },
	{ id: 'specialty-spring', label: 'Spring' }
];

const FRAMED_PICTURE = /\u{1F5BC}\u{FE0F}?/gu;

/** A card's title: its custom title, else its space's label, without picture emoji. */
export function clip_title(custom: string | undefined, space_label: string): string {
	const title = (custom ?? space_label).replace(FRAMED_PICTURE, '').trim();
	return title || space_label;
}

export const TITLE_MAX = 20;

// The sticker catalogue: ids are a family and a variant ("pin-red"); "none"
// is no sticker. Each variant has its colour, and each family a fallback.

export type StickerFamily = 'classic' | 'decor' | 'tape' | 'paperclip' | 'pin' | 'magnet' | 'hook' | 'specialty';

interface FamilyInfo {
	variants: Record<string, string>;
	fallback: string;
	/** The picker label of a variant. */
	label: (variant: string) => string;
}

const cap = (s: string) => s.charAt(0).toUpperCase() + s.slice(1);

export const STICKER_FAMILIES: Record<StickerFamily, FamilyInfo> = {
	classic: {
		variants: {
			black: '#252526',
			silver: '#b8c0c8',
			gold: '#d4af37',
			bronze: '#a87c53',
			blue: '#4a90e2',
			purple: '#9b51e0',
			pink: '#ff69b4',
			green: '#27ae60'
		},
		fallback: '#333',
		label: (v) => `${cap(v)} Clip`
	},
	decor: {
		variants: {
			heart: '❤️',
			star: '⭐',
			cloud: '☁️',
			rainbow: '🌈',
			avocado: '🥑',
			paw: '🐾',
			flower: '🌼',
			cupcake: '🧁'
		},
		fallback: '❤️',
		label: cap
	},
	tape: {
		variants: {
			beige: '#ede2cd',
			blue: '#d2e4f7',
			pink: '#fbcdd5',
			yellow: '#fff2cc',
			green: '#d1ebd9',
			polka: '#fbcdd5',
			grid: '#e3f2fd',
			floral: '#fff0f5',
			stripe: '#f9f9fb'
		},
		fallback: '#ede2cd',
		label: (v) => `${cap(v)} Tape`
	},
	paperclip: {
		variants: {
			silver: '#b0b7bd',
			purple: '#9b51e0',
			pink: '#ff69b4',
			green: '#27ae60',
			yellow: '#f2c94c',
			heart: '#ff4a7a',
			star: '#ffcc00'
		},
		fallback: '#b0b7bd',
		label: (v) => `${cap(v)} Clip`
	},
	pin: {
		variants: {
			red: '#ff3b30',
			blue: '#007aff',
			green: '#34c759',
			yellow: '#ffcc00',
			black: '#1c1c1e',
			brass: '#d4af37',
			silver: '#b8c0c8'
		},
		fallback: '#ff3b30',
		label: (v) => `${cap(v)} Pin`
	},
	magnet: {
		variants: {
			red: '#ff3b30',
			blue: '#007aff',
			black: '#1c1c1e',
			white: '#f2f2f7',
			green: '#34c759',
			heart: '#ff2d55',
			star: '#ffcc00'
		},
		fallback: '#007aff',
		label: (v) => `${cap(v)} Magnet`
	},
	hook: {
		variants: { metal: '#9aa0a6', wood: '#c8955c' },
		fallback: '#9aa0a6',
		label: (v) => (v === 'wood' ? 'Wooden Peg' : 'Adhesive Hook')
	},
	specialty: {
		variants: { wooden: '#c8955c', spring: '#ff385c' },
		fallback: '#c8955c',
		label: (v) => (v === 'spring' ? 'Spring' : 'Wooden')
	}
};

/** Every sticker id of the catalogue, "none" first. */
export const STICKER_IDS: readonly string[] = [
	'none',
	...Object.entries(STICKER_FAMILIES).flatMap(([family, info]) =>
		Object.keys(info.variants).map((v) => `${family}-${v}`)
	)
];

export interface StickerParts {
	family: StickerFamily;
	variant: string;
	/** The variant's colour (or emoji for decor), else the family's fallback. */
	color: string;
}

/** The family, variant and colour of a sticker id; null for "none" or an unknown family. */
export function sticker_parts(id: string): StickerParts | null {
	const dash = id.indexOf('-');
	if (dash <= 0) return null;
	const family = id.slice(0, dash);
	const variant = id.slice(dash + 1);
	if (!Object.hasOwn(STICKER_FAMILIES, family)) return null;
	const info = STICKER_FAMILIES[family as StickerFamily];
	const color = Object.hasOwn(info.variants, variant) ? info.variants[variant] : info.fallback;
	return { family: family as StickerFamily, variant, color };
}

/** The picker label of a sticker id ("Gold Clip", "Wooden Peg"); "" for none. */
export function sticker_label(id: string): string {
	const parts = sticker_parts(id);
	return parts ? STICKER_FAMILIES[parts.family].label(parts.variant) : '';
}

// The island's outline per displayed mode, and the clip-path that cuts it
// out of the black layer over the window-sized stage.

export interface NotchMetrics {
	notchW: number;
	notchH: number;
	winW: number;
	winH: number;
	panelW: number;
	panelH: number;
}

export type Phase = 'idle' | 'retract' | 'dot' | 'tuck' | 'copy' | 'peek' | 'train' | 'ears';
export type Mode = Phase | 'panel' | 'live';

export interface IslandBox {
	width: number;
	height: number;
	top: number;
	topRadius: number;
	bottomRadius: number;
}

export const COPY_WIDTH = 364;
export const TRAIN_WIDTH = 456;
export const PEEK_WIDTH = 392;
/** Each ear beside the notch: the queue's, and a running timer's. */
export const QUEUE_EAR_WIDTH = 40;
export const LIVE_EAR_WIDTH = 52;

export function island_box(mode: Mode, m: NotchMetrics): IslandBox {
	const box = (width: number, height: number, top: number, topRadius: number, bottomRadius: number) => ({
		width,
		height,
		top,
		topRadius,
		bottomRadius
	});
	switch (mode) {
		case 'panel':
			return box(m.panelW, m.panelH, 0, 0, 30);
		case 'copy':
			return box(COPY_WIDTH, m.notchH + 66, 0, 0, 26);
		case 'train':
			return box(TRAIN_WIDTH, m.notchH + 78, 0, 0, 26);
		case 'peek':
			return box(PEEK_WIDTH, m.notchH + 70, 0, 0, 26);
		case 'live':
			return box(m.notchW + 2 * LIVE_EAR_WIDTH, m.notchH, 0, 0, 11);
		case 'ears':
			return box(m.notchW + 2 * QUEUE_EAR_WIDTH, m.notchH, 0, 0, 11);
		case 'dot':
			return box(36, 36, m.notchH + 7, 18, 18);
		case 'tuck':
			return box(18, 46.8, m.notchH - 54.8, 9, 9);
		default:
			return box(m.notchW - 4, m.notchH - 2, 0, 0, 9);
	}
}

/** The CSS inset that shows `box` centred at the top of a `winW` x `winH` stage. */
export function island_clip(box: IslandBox, winW: number, winH: number): string {
	const side = (winW - box.width) / 2;
	const bottom = winH - box.top - box.height;
	const t = box.topRadius;
	const b = box.bottomRadius;
	return `inset(${box.top}px ${side}px ${bottom}px ${side}px round ${t}px ${t}px ${b}px ${b}px)`;
}

export const is_closing = (mode: Mode) => mode === 'retract' || mode === 'tuck' || mode === 'dot';

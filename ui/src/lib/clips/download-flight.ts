// The fly-in of a download: a copy of the picture travels on a curve from
// where the download started into the panel's thumbnail well.

export interface Rect {
	left: number;
	top: number;
	width: number;
	height: number;
}

/** What the page knows of one image download, shown by `DownloadHud`. */
export interface DownloadRecord {
	/** Raised by one for every new download; a change starts the fly-in. */
	run: number;
	phase: 'saving' | 'done' | 'error';
	filename: string;
	/** The saved file, given to the reveal callback. */
	path: string;
	/** The picture's data URL, or empty. */
	thumb: string;
	/** The screen rectangle the download started from. */
	from?: Rect | null;
}

export const FLIGHT_MS = 760;
export const FLIGHT_CAP_MS = 1010;
export const FLIGHT_EASING = 'cubic-bezier(0.5, 0, 0.35, 1)';

/** The 25 key frames from the centre of `from` to the point (tx, ty) for a well `well` px wide. */
export function flight_keyframes(from: Rect, tx: number, ty: number, well: number): Keyframe[] {
	const scale0 = Math.min(1, 220 / Math.max(from.width, from.height));
	const w = from.width * scale0;
	const h = from.height * scale0;
	const sx = from.left + from.width / 2;
	const sy = from.top + from.height / 2;
	const cx = sx + 0.3 * (tx - sx);
	const cy = Math.max(24, Math.min(sy, ty) - 150);
	const s = (0.8 * well) / Math.max(w, h);
	const frames: Keyframe[] = [];
	for (let i = 0; i <= 24; i++) {
		const t = i / 24;
		const u = 1 - t;
		const px = u * u * sx + 2 * u * t * cx + t * t * tx;
		const py = u * u * sy + 2 * u * t * cy + t * t * ty;
		const squash = t < 0.14 ? 1 + 0.07 * Math.sin((Math.PI * t) / 0.14) : 1;
		const scale = (1 + (s - 1) * t * t) * squash;
		const rotate = -7 * Math.sin(Math.PI * t);
		frames.push({
			offset: t,
			transform: `translate(${(px - w / 2).toFixed(2)}px, ${(py - h / 2).toFixed(2)}px) rotate(${rotate.toFixed(2)}deg) scale(${scale.toFixed(4)})`,
			opacity: t < 0.88 ? 1 : Math.max(0, 1 - (t - 0.88) * 6),
			borderRadius: `${(10 + 6 * t).toFixed(2)}px`
		});
	}
	return frames;
}

/** The flyer's own size: `from` scaled down to at most 220 px on its longer side. */
export function flyer_size(from: Rect): { width: number; height: number } {
	const k = Math.min(1, 220 / Math.max(from.width, from.height));
	return { width: from.width * k, height: from.height * k };
}

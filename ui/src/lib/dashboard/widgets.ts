// The shared widgets the dashboard draws.

export { ClipCounter, DownloadHud, DragLifter, LazyClipImage, StickerView } from '$lib/clips';

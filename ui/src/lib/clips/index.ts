// Clip helpers and widgets the pages share: markers and sizes, the content
// cache and copying from a view, the image-source guard, the highlighter, and
// the widgets (ClipCounter, LazyClipImage, DownloadHud, StickerView) with the
// DragLifter and the Tooltip action.

export {
	clip_byte_size,
	clip_view_text,
	format_byte_size,
	IMAGE_MARKER,
	is_clip_marker,
	is_full_content,
	is_image_marker,
	is_text_preview_marker,
	TEXT_PREVIEW_MARKER,
	text_preview
} from './markers';
export { is_image_src } from './image-src';
export { merge_changes, read_clips_answer, type ClipChanges, type ClipsAnswer } from './clip-list-answer';
export {
	cached_clip_content,
	copy_clip_from_view,
	forget_all_clip_contents,
	forget_clip_content,
	load_clip_content,
	prune_clip_contents
} from './content-cache';
export { highlight_pieces, type HighlightPiece } from './highlight';
export { default as Highlighted } from './Highlighted.svelte';
export { prefers_reduced_motion } from './motion';
export { Tooltip, type TooltipHandle } from './tooltip';
export { default as ClipCounter } from './ClipCounter.svelte';
export { default as LazyClipImage } from './LazyClipImage.svelte';
export { default as DownloadHud } from './DownloadHud.svelte';
export { default as StickerView } from './StickerView.svelte';
export type { DownloadRecord, Rect } from './download-flight';
export { DragLifter, type DragLifterHandle, type DragLifterOptions } from './drag-lifter';
export {
	STICKER_FAMILIES,
	STICKER_IDS,
	sticker_label,
	sticker_parts,
	type StickerFamily,
	type StickerParts
} from './stickers';
export { format_count } from './number-format';

// The shared clip and text helpers the dashboard uses, in one place.

export {
	IMAGE_MARKER,
	Tooltip as tooltip,
	clip_view_text,
	copy_clip_from_view,
	forget_clip_content,
	format_byte_size,
	highlight_pieces,
	type HighlightPiece,
	is_image_src,
	is_text_preview_marker,
	load_clip_content,
	prune_clip_contents
} from '$lib/clips';
export {
	fetch_update_offer,
	install_update_or_download,
	open_whats_new,
	parse_color,
	relative_time,
	type ParsedColor,
	type UpdateOffer
} from '$lib/text';

// Clip texts that stand for a clip rather than being its content: the image
// marker ("__corvane_image__:" + the data URL's byte length) and the preview
// marker of a long text ("__corvane_text__:" + its byte length + ":" + its
// first characters). The full content of either is fetched by id.

export const IMAGE_MARKER = '__corvane_image__:';
export const TEXT_PREVIEW_MARKER = '__corvane_text__:';

export const is_image_marker = (text: string): boolean => text !== '' && text.startsWith(IMAGE_MARKER);

export const is_text_preview_marker = (text: string): boolean => text.startsWith(TEXT_PREVIEW_MARKER);

/** Either marker: a list text that is not the clip's content. */
export const is_clip_marker = (text: string): boolean => is_image_marker(text) || is_text_preview_marker(text);

/** A full content: neither empty nor a marker. */
export const is_full_content = (text: string | null | undefined): text is string => !!text && !is_clip_marker(text);

const read_count = (digits: string): number => (/^\d+$/.test(digits) ? parseInt(digits, 10) : 0);

/** The byte length and preview a text-preview marker carries; null for any other text. */
export function text_preview(text: string): { bytes: number; preview: string } | null {
	if (!is_text_preview_marker(text)) return null;
	const rest = text.slice(TEXT_PREVIEW_MARKER.length);
	const colon = rest.indexOf(':');
	if (colon < 0) return { bytes: read_count(rest), preview: '' };
	return { bytes: read_count(rest.slice(0, colon)), preview: rest.slice(colon + 1) };
}

/** What a view shows and searches for a clip text: a long text's preview, else the text. */
export function clip_view_text(text: string): string {
	return text_preview(text)?.preview ?? text;
}

/**
 * Bytes of a clip: a marker's number (0 when it is none), else the text's
 * length x 3 / 4 rounded, the size of the data a data URL's Base64 holds.
 */
export function clip_byte_size(text: string): number {
	if (!text) return 0;
	if (is_image_marker(text)) return read_count(text.slice(IMAGE_MARKER.length));
	const preview = text_preview(text);
	if (preview) return preview.bytes;
	return Math.round((text.length * 3) / 4);
}

/** "512 B", "2 KB", "2.5 MB", "12 MB". */
export function format_byte_size(text: string): string {
	const n = clip_byte_size(text);
	const k = n / 1024;
	if (k < 1) return `${n} B`;
	if (k < 1024) return `${Math.round(k)} KB`;
	const m = k / 1024;
	return m < 10 ? `${m.toFixed(1)} MB` : `${Math.round(m)} MB`;
}

// Text helpers the pages share: key and shortcut labels, colours, relative
// times, and the page-side update check with its download fallback.

export { key_label, shortcut_label, shortcut_parts } from './shortcuts';
export {
	hsl_to_rgb,
	parse_color,
	parse_hex_color,
	parse_hsl_color,
	parse_rgb_color,
	rgb_to_hex,
	rgb_to_hsl,
	type Hsla,
	type ParsedColor,
	type Rgba
} from './colors';
export { parse_store_time, relative_time } from './relative-time';
export { is_site_address, MANIFEST_URL, SITE, SITE_ORIGIN } from './site';
export {
	fetch_update_offer,
	INSTALL_BUSY,
	install_update_or_download,
	is_newer_version,
	manifest_download_map,
	open_update_page,
	open_website,
	open_whats_new,
	platform_download_address,
	platform_key,
	type PlatformKey,
	type UpdateOffer
} from './updates';

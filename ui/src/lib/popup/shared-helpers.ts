// The shared clip, text and state helpers the popup runs with.

import {
	DragLifter,
	clip_view_text,
	copy_clip_from_view,
	forget_clip_content,
	is_image_marker,
	is_image_src,
	load_clip_content,
	prune_clip_contents
} from '$lib/clips';
import { effective_order, send_settings_changed, type SettingsMessage } from '$lib/state';
import { parse_color, relative_time } from '$lib/text';
import type { SharedHelpers } from './context';

export function shared_helpers(): SharedHelpers {
	return {
		relative_time,
		is_image_marker,
		shown_text: clip_view_text,
		effective_order,
		load_clip_content,
		copy_clip_from_view,
		forget_clip_content,
		prune_clip_contents,
		is_image_source: is_image_src,
		parse_color: (text) => parse_color(text),
		send_settings_changed: (message) => send_settings_changed(message as SettingsMessage),
		drag_lifter: (element, at) => DragLifter(element, at)
	};
}

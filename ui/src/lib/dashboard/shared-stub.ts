// What tests of the board put in place of './shared': clip contents are never
// loaded, and every clip was made at one time ("just now" unless a test moves it on).

let time_text = 'just now';
/** Moves every clip's relative time on. */
export const set_relative_time = (text: string) => void (time_text = text);
export const relative_time = () => time_text;
export const prune_clip_contents = () => {};
export const forget_clip_content = () => {};
export const copy_clip_from_view = async () => {};
export const clip_view_text = (t: string) => t;

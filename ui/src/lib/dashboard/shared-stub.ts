// What tests of the board put in place of './shared': clip contents are never
// loaded, and every clip was made just now.

export const relative_time = () => 'just now';
export const prune_clip_contents = () => {};
export const forget_clip_content = () => {};
export const copy_clip_from_view = async () => {};
export const clip_view_text = (t: string) => t;

// The icon set: inline drawings on a 24-unit square, hidden from assistive
// technology. Props: `size` (pixels or a CSS length, default 16), `class`,
// `strokeWidth` (default: by size), and `filled` or `color` where listed.

export { default as ImageCategoryIcon } from './ImageCategoryIcon.svelte';
export { default as TextCategoryIcon } from './TextCategoryIcon.svelte';
export { default as ColorCategoryIcon } from './ColorCategoryIcon.svelte';
export { default as EmailCategoryIcon } from './EmailCategoryIcon.svelte';
export { default as CodeCategoryIcon } from './CodeCategoryIcon.svelte';
export { default as LinkCategoryIcon } from './LinkCategoryIcon.svelte';
export { default as NumberCategoryIcon } from './NumberCategoryIcon.svelte';
/** `filled`: red #ff1744; else white with a black line. */
export { default as PinIcon } from './PinIcon.svelte';
/** `filled`: black with a white line; else white with a black line. */
export { default as SaveIcon } from './SaveIcon.svelte';
/** `color`: the line colour, default #3a3a3a. */
export { default as DownloadIcon } from './DownloadIcon.svelte';
/** `color`: the line colour, default #3a3a3a. */
export { default as TrashIcon } from './TrashIcon.svelte';
export { default as QueueIcon } from './QueueIcon.svelte';
/** The icon of a built-in clip category, else its `symbol` as text. */
export { default as CategoryIcon } from './CategoryIcon.svelte';
export { css_size, STROKES, stroke_width, type StrokeTable } from './stroke';
/** `color`: the line colour, default the text colour. */
export { default as CopyIcon } from './CopyIcon.svelte';

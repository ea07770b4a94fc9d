// The one guard every clip picture passes: only inline image data, never an
// address that would make the page fetch anything.

const IMAGE_DATA_URL = /^data:image\/(png|jpeg|gif|webp|bmp);base64,/;

/** Whether `src` is a Base64 data URL of a PNG, JPEG, GIF, WebP or BMP picture. */
export const is_image_src = (src: string | null | undefined): src is string =>
	typeof src === 'string' && IMAGE_DATA_URL.test(src);

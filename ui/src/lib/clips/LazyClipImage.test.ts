import { render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, settle, type FakeBridge } from '$lib/testing';
import { forget_all_clip_contents } from './content-cache';
import LazyClipImage from './LazyClipImage.svelte';

const png = (n: number) => `data:image/png;base64,iVBOR${n}`;
let bridge: FakeBridge;
beforeEach(() => {
	forget_all_clip_contents();
	bridge = installFakeBridge({ label: 'main' }).answer('get_clip_content', ({ id }) => png(Number(id)));
});
afterEach(() => bridge.uninstall());

const marker = '__corvane_image__:4096';

describe('LazyClipImage', () => {
	it('loads by id once for two images of the same clip', async () => {
		render(LazyClipImage, { clipId: 3, text: marker });
		render(LazyClipImage, { clipId: 3, text: marker });
		expect(screen.getAllByRole('img', { name: 'Clipboard image (loading)' })).toHaveLength(2);
		await settle();
		const images = screen.getAllByRole('img', { name: 'Clipboard image' }) as HTMLImageElement[];
		expect(images.map((i) => i.getAttribute('src'))).toEqual([png(3), png(3)]);
		expect(bridge.callsOf('get_clip_content')).toEqual([{ id: 3 }]);
	});

	it('shows a picture made for its box by id, once per size, and never loads the full image', async () => {
		bridge.answer('get_clip_preview', ({ id, side }) =>
			Number(id) === 9 ? null : png(Number(id) * 1000 + Number(side))
		);
		render(LazyClipImage, { clipId: 3, text: marker, previewSide: 240 });
		render(LazyClipImage, { clipId: 3, text: png(3), previewSide: 240 });
		render(LazyClipImage, { clipId: 3, text: marker, previewSide: 48 });
		render(LazyClipImage, { clipId: 9, text: marker, previewSide: 48 });
		await settle();
		const sources = (screen.getAllByRole('img', { name: 'Clipboard image' }) as HTMLImageElement[]).map((i) =>
			i.getAttribute('src')
		);
		expect(sources).toEqual([png(3256), png(3256), png(3064)]);
		expect(screen.getByRole('img', { name: 'Clipboard image (unavailable)' })).toBeTruthy();
		expect(bridge.callsOf('get_clip_preview')).toEqual([
			{ id: 3, side: 256 },
			{ id: 3, side: 64 },
			{ id: 9, side: 64 }
		]);
		expect(bridge.callsOf('get_clip_content')).toEqual([]);
		// A preview that has come shows at once.
		render(LazyClipImage, { clipId: 3, text: marker, previewSide: 240 });
		expect(screen.getAllByRole('img', { name: 'Clipboard image' })).toHaveLength(4);
	});

	it('drops an answer that arrives after the clip changed', async () => {
		const releases = new Map<number, (v: string) => void>();
		bridge.answer('get_clip_content', ({ id }) => new Promise((r) => releases.set(Number(id), r)));
		const view = render(LazyClipImage, { clipId: 1, text: marker });
		await settle();
		await view.rerender({ clipId: 2, text: marker });
		await settle();
		releases.get(2)!(png(2));
		await settle();
		releases.get(1)!(png(1));
		await settle();
		expect(screen.getByRole('img').getAttribute('src')).toBe(png(2));
	});

	it.each([
		['a non-image data URL', 'data:text/html;base64,PHNjcmlwdD4='],
		['a remote address (a text clip moved into Images)', 'https://tracker.example/pixel.png'],
		['an SVG', 'data:image/svg+xml;base64,PHN2Zz4='],
		['an empty answer', ''],
		['a marker', '__corvane_image__:12']
	])('shows the fallback for %s', async (_name, answer) => {
		bridge.answer('get_clip_content', answer);
		const { container } = render(LazyClipImage, { clipId: 5, text: marker, fallbackFill: true });
		await settle();
		expect(screen.getByRole('img', { name: 'Clipboard image (unavailable)' })).toBeTruthy();
		expect(container.querySelector('img')).toBeNull();
		expect(container.querySelector('.image-fallback')?.classList.contains('fill')).toBe(true);
		expect(container.querySelector('[style]')).toBeNull();
	});

	it('never loads a given text that is no image as a picture', async () => {
		const { container } = render(LazyClipImage, { clipId: 6, text: 'https://tracker.example/p.png' });
		await settle();
		expect(container.querySelector('img')).toBeNull();
	});

	it('shows the failed face on a rejection, then retries on the next mount', async () => {
		bridge.reject('get_clip_content', 'Query returned no rows');
		const first = render(LazyClipImage, { clipId: 7, text: marker });
		await settle();
		expect(screen.getByRole('img', { name: 'Clipboard image (unavailable)' })).toBeTruthy();
		first.unmount();
		bridge.answer('get_clip_content', png(7));
		render(LazyClipImage, { clipId: 7, text: marker, alt: 'Picture' });
		await settle();
		expect(screen.getByRole('img', { name: 'Picture' }).getAttribute('src')).toBe(png(7));
		expect(bridge.callsOf('get_clip_content')).toHaveLength(2);
	});

	it('switches to the fallback when the picture does not decode', async () => {
		render(LazyClipImage, { clipId: 8, text: png(8), class: 'image-preview' });
		const img = screen.getByRole('img');
		expect(img.className).toContain('image-preview');
		img.dispatchEvent(new Event('error'));
		await settle();
		expect(screen.getByRole('img', { name: 'Clipboard image (unavailable)' })).toBeTruthy();
		expect(bridge.calls).toEqual([]);
	});
});

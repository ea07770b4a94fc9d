// The hover tooltip, usable as a Svelte action: `use:Tooltip={'Copy'}`. It
// shows 250 ms after the pointer enters, above the element or below it near
// the window top, and hides over 120 ms. Its look is `.modern-tooltip` in app.css.

import { pageWindow } from '$lib/platform';

const SHOW_DELAY_MS = 250;
const HIDE_MS = 120;
const GAP = 8;

export interface TooltipHandle {
	update(text?: string | null): void;
	destroy(): void;
}

export function Tooltip(element: HTMLElement, text?: string | null): TooltipHandle {
	const win = pageWindow();
	const doc = element.ownerDocument;
	const saved_title = element.getAttribute('title');
	let current = text || saved_title || '';
	if (saved_title !== null) element.removeAttribute('title');

	let timer: ReturnType<typeof setTimeout> | undefined;
	let tip: HTMLElement | null = null;
	let suppressed = false;

	function place(node: HTMLElement): void {
		const box = element.getBoundingClientRect();
		const width = node.offsetWidth;
		const height = node.offsetHeight;
		let top = box.top - GAP - height;
		const below = top < GAP;
		if (below) top = box.bottom + GAP;
		const max_left = win.innerWidth - width - GAP;
		const left = Math.max(GAP, Math.min(box.left + box.width / 2 - width / 2, max_left));
		node.classList.add(below ? 'position-below' : 'position-above');
		node.style.top = `${Math.round(top)}px`;
		node.style.left = `${Math.round(left)}px`;
	}

	function show(): void {
		timer = undefined;
		if (!current || tip) return;
		const node = doc.createElement('div');
		node.className = 'modern-tooltip';
		node.setAttribute('role', 'tooltip');
		if (element.closest('.dark')) node.classList.add('dark');
		const accent = win.getComputedStyle(element).getPropertyValue('--accent').trim();
		node.style.setProperty('--accent', accent || '#8ba87b');
		node.textContent = current;
		doc.body.appendChild(node);
		tip = node;
		place(node);
		win.requestAnimationFrame(() => node.classList.add('visible'));
	}

	function hide(force = false): void {
		if (timer !== undefined) clearTimeout(timer);
		timer = undefined;
		const node = tip;
		tip = null;
		if (!node) return;
		node.classList.remove('visible');
		if (force) node.remove();
		else setTimeout(() => node.remove(), HIDE_MS);
	}

	const on_enter = () => {
		if (suppressed) return;
		if (timer !== undefined) clearTimeout(timer);
		timer = setTimeout(show, SHOW_DELAY_MS);
	};
	const on_leave = () => {
		suppressed = false;
		hide();
	};
	const on_press = () => {
		suppressed = true;
		hide(true);
	};
	const on_scroll = () => hide();

	element.addEventListener('pointerenter', on_enter);
	element.addEventListener('pointerleave', on_leave);
	element.addEventListener('pointerdown', on_press);
	element.addEventListener('click', on_press);
	win.addEventListener('scroll', on_scroll, { capture: true, passive: true });

	return {
		update(next) {
			current = next || saved_title || '';
		},
		destroy() {
			hide(true);
			element.removeEventListener('pointerenter', on_enter);
			element.removeEventListener('pointerleave', on_leave);
			element.removeEventListener('pointerdown', on_press);
			element.removeEventListener('click', on_press);
			win.removeEventListener('scroll', on_scroll, { capture: true });
			if (saved_title !== null) element.setAttribute('title', saved_title);
		}
	};
}

// The little burst at the pointer when a card is copied.

import { pageWindow } from '$lib/platform';

export function burst_particles(x: number, y: number, color: string): void {
	const win = pageWindow();
	if (win.matchMedia?.('(prefers-reduced-motion: reduce)').matches) return;
	const doc = win.document;
	for (let i = 0; i < 8; i++) {
		const angle = Math.random() * Math.PI * 2;
		const distance = 18 + Math.random() * 42;
		const size = 4 + Math.random() * 5;
		const dot = doc.createElement('span');
		dot.className = 'copy-particle';
		dot.setAttribute('aria-hidden', 'true');
		dot.style.left = `${x}px`;
		dot.style.top = `${y}px`;
		dot.style.width = `${size}px`;
		dot.style.height = `${size}px`;
		dot.style.background = color;
		dot.style.setProperty('--dx', `${Math.cos(angle) * distance}px`);
		dot.style.setProperty('--dy', `${Math.sin(angle) * distance}px`);
		doc.body.appendChild(dot);
		setTimeout(() => dot.remove(), 420);
	}
}

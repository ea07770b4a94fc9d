// Tells when an element comes within a screen or so of the visible part of the
// board, so image cards fetch their pictures only when the user is near them.

import type { Action } from 'svelte/action';

export const near_viewport: Action<HTMLElement, (near: boolean) => void> = (node, report) => {
	let callback = report;
	if (typeof IntersectionObserver === 'undefined') {
		callback(true);
		return { update: (next) => (callback = next) };
	}
	const root = node.closest<HTMLElement>('.card-board');
	const observer = new IntersectionObserver(
		(entries) => {
			for (const entry of entries) callback(entry.isIntersecting);
		},
		{ root, rootMargin: '600px 0px' }
	);
	observer.observe(node);
	return {
		update: (next) => (callback = next),
		destroy: () => observer.disconnect()
	};
};

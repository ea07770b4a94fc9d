function cancel(event: Event): void {
	event.preventDefault();
	event.stopPropagation();
}

/** Keeps the browser's context menu shut everywhere in the window; returns the remover. */
export function blockContextMenu(target: Window = window): () => void {
	target.addEventListener('contextmenu', cancel, { capture: true });
	return () => target.removeEventListener('contextmenu', cancel, { capture: true });
}

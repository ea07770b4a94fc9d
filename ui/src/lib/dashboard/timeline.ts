// Marks on the page's timeline for the benchmark, which reads the first load
// of a page. Only the first of each name is made: the timeline keeps every
// mark for the page's life, and reloads and redraws come with every copy.

export function mark_once(name: string): void {
	if (typeof performance === 'undefined' || typeof performance.mark !== 'function') return;
	if (performance.getEntriesByName(name, 'mark').length === 0) performance.mark(name);
}

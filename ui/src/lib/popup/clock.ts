// The popup's one way to time: wall clock, timers and animation frames, so
// tests drive all of them with fake timers.

export const now = (): number => Date.now();

export const now_seconds = (): number => Math.floor(Date.now() / 1000);

export function sleep(ms: number): Promise<void> {
	return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Resolves in the next animation frame (a timer where the view has none). */
export function next_frame(): Promise<void> {
	return new Promise((resolve) => {
		if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => resolve());
		else setTimeout(resolve, 16);
	});
}

export function prefers_reduced_motion(): boolean {
	return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

/** Runs `fn` after `ms`, restarting the wait at every call; `cancel` drops it. */
export function debounced(ms: number, fn: () => void): { run(): void; cancel(): void } {
	let timer: ReturnType<typeof setTimeout> | undefined;
	return {
		run() {
			if (timer !== undefined) clearTimeout(timer);
			timer = setTimeout(() => {
				timer = undefined;
				fn();
			}, ms);
		},
		cancel() {
			if (timer !== undefined) clearTimeout(timer);
			timer = undefined;
		}
	};
}

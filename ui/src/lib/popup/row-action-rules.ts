// Small rules of the row actions: the repeat window, file names, titles.

export const REPEAT_WINDOW_MS = 180;

export interface ActionMemory {
	key: string;
	deadline: number;
}

/** Records the action and answers false when it repeats the last one within 180 ms. */
export function action_runs(memory: ActionMemory, action: string, id: number, now: number): boolean {
	const key = `${action}:${id}`;
	if (key === memory.key && now < memory.deadline) return false;
	memory.key = key;
	memory.deadline = now + REPEAT_WINDOW_MS;
	return true;
}

export function download_filename(title: string, id: number): string {
	const base = title.replace(/[^a-zA-Z0-9_-]/g, '_').toLowerCase();
	return `corvane_${base === '' ? 'image' : base}_${id}.png`;
}

export const TITLE_MAX_LENGTH = 20;

import { invoke } from './bridge';

/** Ends the program with `code`. */
export async function exit(code = 0): Promise<void> {
	await invoke('plugin:process|exit', { code });
}

/** Starts the program anew. */
export async function relaunch(): Promise<void> {
	await invoke('plugin:process|restart');
}

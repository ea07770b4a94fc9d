import { invoke } from './bridge';

/** Opens a web, mail or phone address in the system's handler for it. */
export async function openUrl(url: string): Promise<void> {
	await invoke('plugin:opener|open_url', { url });
}

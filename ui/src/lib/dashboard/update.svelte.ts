// The page's own update check at start and the state of its dialog.

import { fetch_update_offer, install_update_or_download, open_whats_new, type UpdateOffer } from './shared';

const OPEN_FAILED = "Couldn't open the Corvane website to download the update. Please try again.";

export function create_update_check() {
	let offer = $state<UpdateOffer | null>(null);
	let updating = $state(false);
	let error = $state('');

	return {
		get offer() {
			return offer;
		},
		get updating() {
			return updating;
		},
		get error() {
			return error;
		},
		async check(): Promise<void> {
			try {
				const found = await fetch_update_offer();
				if (found) {
					offer = found;
					error = '';
				}
			} catch (failure) {
				console.error('Failed to check for updates:', failure);
			}
		},
		async install(): Promise<void> {
			if (!offer || updating) return;
			updating = true;
			error = '';
			try {
				await install_update_or_download(offer);
				offer = null;
			} catch (failure) {
				error = String(failure ?? '') || OPEN_FAILED;
			} finally {
				updating = false;
			}
		},
		dismiss(): void {
			if (updating) return;
			offer = null;
			error = '';
		},
		async whats_new(): Promise<void> {
			try {
				await open_whats_new();
			} catch (failure) {
				console.error("Failed to open what's new:", failure);
			}
		}
	};
}

export type UpdateCheck = ReturnType<typeof create_update_check>;

// The page's own update check at start and the state of its dialog.

import { fetch_update_offer, install_update_or_download, open_whats_new, type UpdateOffer } from './shared';

const OPEN_FAILED = "Couldn't open the Corvane website to download the update. Please try again.";

export class UpdateCheck {
	offer = $state<UpdateOffer | null>(null);
	updating = $state(false);
	error = $state('');

	async check(): Promise<void> {
		try {
			const found = await fetch_update_offer();
			if (found) {
				this.offer = found;
				this.error = '';
			}
		} catch (failure) {
			console.error('Failed to check for updates:', failure);
		}
	}

	async install(): Promise<void> {
		const offer = this.offer;
		if (!offer || this.updating) return;
		this.updating = true;
		this.error = '';
		try {
			await install_update_or_download(offer);
			this.offer = null;
		} catch (failure) {
			this.error = String(failure ?? '') || OPEN_FAILED;
		} finally {
			this.updating = false;
		}
	}

	dismiss(): void {
		if (this.updating) return;
		this.offer = null;
		this.error = '';
	}

	async whats_new(): Promise<void> {
		try {
			await open_whats_new();
		} catch (failure) {
			console.error("Failed to open what's new:", failure);
		}
	}
}

// The settings page's tour: started by itself once, 500 ms after the page
// loads or is opened, until the user completes or dismisses it; replayable.

import { read_tour_completed, reset_tour_completed, write_tour_completed } from '$lib/state';
import { settings_tour_steps, type SettingsTab, type TourStep } from './tour-steps';

export const TOUR_START_DELAY_MS = 500;

export class SettingsTour {
	shown = $state(false);
	step = $state(0);
	readonly steps: TourStep[];
	#select_tab: (tab: SettingsTab) => Promise<void>;
	#timer: ReturnType<typeof setTimeout> | undefined;

	constructor(select_tab: (tab: SettingsTab) => Promise<void>) {
		this.#select_tab = select_tab;
		this.steps = settings_tour_steps(select_tab);
	}

	#stop_timer(): void {
		if (this.#timer !== undefined) clearTimeout(this.#timer);
		this.#timer = undefined;
	}

	/** Shows the tour 500 ms from now unless it was done or is on screen. */
	start_test(): void {
		if (this.shown || this.#timer !== undefined || read_tour_completed('settings')) return;
		this.#timer = setTimeout(() => {
			this.#timer = undefined;
			if (this.shown || read_tour_completed('settings')) return;
			this.step = 0;
			this.shown = true;
		}, TOUR_START_DELAY_MS);
	}

	/** Completion and dismissal alike: never offered again. */
	finish(): void {
		this.#stop_timer();
		write_tour_completed('settings');
		this.shown = false;
		this.step = 0;
		void this.#select_tab('General');
	}

	replay(): void {
		this.#stop_timer();
		reset_tour_completed('settings');
		this.step = 0;
		this.shown = true;
	}

	destroy(): void {
		this.#stop_timer();
	}
}

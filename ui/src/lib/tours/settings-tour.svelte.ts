// The settings page's tour: started by itself once, 500 ms after the page
// loads or is opened, until the user completes or dismisses it; replayable.

import { read_tour_completed, reset_tour_completed, write_tour_completed } from '$lib/state';
import { settings_tour_steps, type SettingsTab, type TourStep } from './tour-steps';

export const TOUR_START_DELAY_MS = 500;

export function create_settings_tour(select_tab: (tab: SettingsTab) => Promise<void>) {
	let shown = $state(false);
	let step = $state(0);
	let timer: ReturnType<typeof setTimeout> | undefined;
	const steps: TourStep[] = settings_tour_steps(select_tab);

	function stop_timer(): void {
		if (timer !== undefined) clearTimeout(timer);
		timer = undefined;
	}

	/** Shows the tour 500 ms from now unless it was done or is on screen. */
	function start_test(): void {
		if (shown || timer !== undefined || read_tour_completed('settings')) return;
		timer = setTimeout(() => {
			timer = undefined;
			if (shown || read_tour_completed('settings')) return;
			step = 0;
			shown = true;
		}, TOUR_START_DELAY_MS);
	}

	/** Completion and dismissal alike: never offered again. */
	function finish(): void {
		stop_timer();
		write_tour_completed('settings');
		shown = false;
		step = 0;
		void select_tab('General');
	}

	function replay(): void {
		stop_timer();
		reset_tour_completed('settings');
		step = 0;
		shown = true;
	}

	return {
		steps,
		get shown() {
			return shown;
		},
		set shown(value: boolean) {
			shown = value;
		},
		get step() {
			return step;
		},
		set step(value: number) {
			step = value;
		},
		start_test,
		finish,
		replay,
		destroy: stop_timer
	};
}

export type SettingsTour = ReturnType<typeof create_settings_tour>;

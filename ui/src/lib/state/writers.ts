// Writers of the flag and theme keys; JSON values go through `write_json`.

import { STORAGE_KEYS as K } from './keys';
import type { Theme } from './messages';
import { remove_key, write_text } from './storage';

export const write_theme = (theme: Theme): boolean => write_text(K.theme, theme);

/** The control panel's mirror of the capture pause. */
export const write_control_disabled = (paused: boolean): boolean => write_text(K.controlDisabled, String(paused));

const tour_key = (page: 'dashboard' | 'settings') =>
	page === 'dashboard' ? K.dashboardTourCompleted : K.settingsTourCompleted;

/** Marks that page's tour as finished or dismissed. */
export const write_tour_completed = (page: 'dashboard' | 'settings'): boolean => write_text(tour_key(page), 'true');

/** Forgets that the tour was done, so it runs again. */
export const reset_tour_completed = (page: 'dashboard' | 'settings'): void => remove_key(tour_key(page));

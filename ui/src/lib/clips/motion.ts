// The system's reduced-motion request, which every animation honours.

import { pageWindow } from '$lib/platform';

export function prefers_reduced_motion(): boolean {
	try {
		return pageWindow().matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
	} catch {
		return false;
	}
}

// Time guards that keep list reloads from undoing a change still in flight.

export interface ReloadGuards {
	guardUntil: number;
	savesInFlight: number;
	dropSettling: boolean;
	rowDragId: number | null;
}

/** Guards for `ms` from now; a running guard is never shortened. */
export function guard_for(g: Pick<ReloadGuards, 'guardUntil'>, now: number, ms: number): void {
	g.guardUntil = Math.max(g.guardUntil, now + ms);
}

/** The test before a debounced reload is scheduled or fired. */
export const reload_deferred = (g: ReloadGuards, now: number): boolean => g.savesInFlight > 0 || now < g.guardUntil;

/** The test inside the reload itself: drags and drops block it too. */
export const reload_blocked = (g: ReloadGuards, now: number): boolean =>
	g.rowDragId !== null || g.dropSettling || reload_deferred(g, now);

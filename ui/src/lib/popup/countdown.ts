// The remaining time of an auto-disappear timer.

/** h:mm with at least an hour left, else m:ss; the first number unpadded. */
export function countdown_text(seconds: number): string {
	const s = Math.max(0, Math.floor(seconds));
	const two = (n: number) => String(n).padStart(2, '0');
	if (s >= 3600) return `${Math.floor(s / 3600)}:${two(Math.floor((s % 3600) / 60))}`;
	return `${Math.floor(s / 60)}:${two(s % 60)}`;
}

/** Seconds left: a paused timer's frozen remainder, else until expiry; null without a timer. */
export function remaining_seconds(paused: number | undefined, expiresAt: number | null, now_s: number): number | null {
	if (paused !== undefined) return paused;
	if (expiresAt !== null && expiresAt > now_s) return Math.max(0, expiresAt - now_s);
	return null;
}

// The page-side update check against the site's manifest, and the download
// fallback when the signed installer cannot run.

import { getVersion, invoke, openUrl } from '$lib/platform';
import { is_site_address, MANIFEST_URL, SITE } from './site';

export interface UpdateOffer {
	version: string;
	notes?: string;
	/** Download address by platform key (and "default"). */
	downloads?: Record<string, string>;
}

export type PlatformKey = 'windows-x86_64' | 'darwin-aarch64' | 'linux-x86_64';

/** The native side's answer while an install runs; nothing is opened then. */
export const INSTALL_BUSY = 'An update is already being installed.';

/** True when `candidate` is a later dotted version than `current` (missing or non-numeric parts count 0). */
export function is_newer_version(current: string, candidate: string): boolean {
	const parts = (v: string) => v.split('.').map((p) => (/^\d+$/.test(p) ? Number(p) : 0));
	const [a, b] = [parts(current), parts(candidate)];
	for (let i = 0; i < Math.max(a.length, b.length); i++) {
		const [x, y] = [a[i] ?? 0, b[i] ?? 0];
		if (x !== y) return y > x;
	}
	return false;
}

const is_object = (v: unknown): v is Record<string, unknown> =>
	typeof v === 'object' && v !== null && !Array.isArray(v);

function text_entries(map: Record<string, unknown>, pick: (v: unknown) => unknown): Record<string, string> {
	const out: Record<string, string> = {};
	for (const [key, value] of Object.entries(map)) {
		const text = pick(value);
		if (typeof text === 'string') out[key] = text;
	}
	return out;
}

/** `downloads` when present, else the `url`s of `platforms`; undefined when neither gives any. */
export function manifest_download_map(manifest: unknown): Record<string, string> | undefined {
	if (!is_object(manifest)) return undefined;
	if (is_object(manifest.downloads)) return text_entries(manifest.downloads, (v) => v);
	if (is_object(manifest.platforms)) {
		const urls = text_entries(manifest.platforms, (v) => (is_object(v) ? v.url : undefined));
		return Object.keys(urls).length ? urls : undefined;
	}
	return undefined;
}

/** The newer version the manifest offers, or null. A failed answer gives null; a body that is not JSON rejects. */
export async function fetch_update_offer(fetcher: typeof fetch = fetch): Promise<UpdateOffer | null> {
	const current = await getVersion();
	const response = await fetcher(MANIFEST_URL, { cache: 'no-store' });
	if (!response.ok) return null;
	const manifest: unknown = await response.json();
	const m = is_object(manifest) ? manifest : {};
	const version = typeof m.version === 'string' ? m.version : '';
	if (!version || !is_newer_version(current, version)) return null;
	const offer: UpdateOffer = { version };
	if (typeof m.notes === 'string') offer.notes = m.notes;
	const downloads = manifest_download_map(m);
	if (downloads) offer.downloads = downloads;
	return offer;
}

export function platform_key(user_agent: string = navigator.userAgent): PlatformKey {
	const ua = user_agent.toLowerCase();
	if (ua.includes('windows')) return 'windows-x86_64';
	if (ua.includes('mac')) return 'darwin-aarch64';
	return 'linux-x86_64';
}

function fallback_address(key: string): string {
	if (key === 'windows-x86_64') return SITE.windowsDownload;
	if (key.startsWith('darwin')) return SITE.macDownload;
	if (key === 'linux-x86_64') return SITE.linuxDownload;
	return SITE.home;
}

/**
 * Where to download the offer for this platform: its own entry, else its
 * "default", else the site's fallback. Only https addresses on the site's
 * origin are taken from a manifest; any other leads to the fallback.
 */
export function platform_download_address(offer: UpdateOffer, key: string = platform_key()): string {
	const listed = offer.downloads?.[key] ?? offer.downloads?.default;
	return listed && is_site_address(listed) ? listed : fallback_address(key);
}

/**
 * Installs the offer with the signed updater (which restarts the program);
 * when that is refused, opens the download page in the browser instead. While
 * another install runs nothing is opened and the refusal reaches the caller,
 * as does a failure to open.
 */
export async function install_update_or_download(offer: UpdateOffer): Promise<void> {
	try {
		await invoke('install_app_update');
		return;
	} catch (error) {
		if (error === INSTALL_BUSY) throw error;
		console.error('Signed updater unavailable, opening direct download:', error);
	}
	await openUrl(platform_download_address(offer));
}

export const open_whats_new = (): Promise<void> => openUrl(SITE.whatsNew);
export const open_website = (): Promise<void> => openUrl(SITE.home);
export const open_update_page = (): Promise<void> => openUrl(SITE.updatePage);

// The maker's site: its origin is that of the update manifest the native
// updater reads, set for the build as CORVANE_UPDATE_ENDPOINT.

/** The update manifest, the same one the native updater reads. */
export const MANIFEST_URL: string = __CORVANE_UPDATE_ENDPOINT__;

export const SITE_ORIGIN: string = new URL(MANIFEST_URL).origin;

export const SITE = {
	home: `${SITE_ORIGIN}/`,
	updatePage: `${SITE_ORIGIN}/?from=update`,
	whatsNew: `${SITE_ORIGIN}/#whats-new`,
	windowsDownload: `${SITE_ORIGIN}/downloads/corvane-windows.zip`,
	macDownload: `${SITE_ORIGIN}/downloads/corvane-mac-universal.dmg`,
	linuxDownload: `${SITE_ORIGIN}/downloads/corvane-linux.AppImage`
} as const;

/** Whether `address` is an https address on the site's own origin. */
export function is_site_address(address: string): boolean {
	try {
		const url = new URL(address);
		return url.protocol === 'https:' && url.origin === SITE_ORIGIN;
	} catch {
		return false;
	}
}

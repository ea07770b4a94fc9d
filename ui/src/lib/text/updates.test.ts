import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '$lib/testing';
import {
	fetch_update_offer,
	INSTALL_BUSY,
	install_update_or_download,
	is_newer_version,
	manifest_download_map,
	MANIFEST_URL,
	platform_download_address,
	platform_key,
	SITE,
	SITE_ORIGIN
} from './index';

let bridge: FakeBridge;
beforeEach(() => {
	bridge = installFakeBridge({ label: 'main' });
});
afterEach(() => bridge.uninstall());

function fake_fetch(status: number, body: string) {
	return vi.fn(async () => new Response(body, { status }));
}

describe('site addresses', () => {
	it("come from the build's update endpoint", () => {
		expect(MANIFEST_URL).toMatch(/^https:\/\//);
		expect(SITE_ORIGIN).toBe(new URL(MANIFEST_URL).origin);
		expect(SITE.updatePage).toBe(`${SITE_ORIGIN}/?from=update`);
		expect(SITE.linuxDownload).toBe(`${SITE_ORIGIN}/downloads/corvane-linux.AppImage`);
	});
});

describe('versions and manifests', () => {
	it.each([
		['2.2.1', '2.2.10', true],
		['2.2.1', '2.2', false],
		['2.2.1', '2.2.1', false],
		['2.2.1', '2.3.0-beta', true],
		['2.2.1', '3', true],
		['2.2.1', 'x.y', false]
	])('is_newer_version(%s, %s) is %s', (current, candidate, newer) => {
		expect(is_newer_version(current, candidate)).toBe(newer);
	});

	it('prefers downloads over platforms and keeps only texts', () => {
		expect(
			manifest_download_map({
				downloads: { 'linux-x86_64': `${SITE_ORIGIN}/a`, default: 5 },
				platforms: { 'windows-x86_64': { url: 'https://x/b' } }
			})
		).toEqual({ 'linux-x86_64': `${SITE_ORIGIN}/a` });
		expect(manifest_download_map({ platforms: { a: { url: 'u' }, b: { sig: 's' } } })).toEqual({ a: 'u' });
		expect(manifest_download_map({ platforms: { b: { sig: 's' } } })).toBeUndefined();
		expect(manifest_download_map({})).toBeUndefined();
	});

	it('knows this platform', () => {
		expect(platform_key()).toBe('linux-x86_64');
		expect(platform_key('Mozilla/5.0 (Windows NT 10.0)')).toBe('windows-x86_64');
		expect(platform_key('Mozilla/5.0 (Macintosh)')).toBe('darwin-aarch64');
	});
});

describe('fetch_update_offer', () => {
	it('offers a newer version with its notes and downloads, fetched without cache', async () => {
		const fetcher = fake_fetch(
			200,
			JSON.stringify({ version: '2.3.0', notes: 'Faster', platforms: { 'linux-x86_64': { url: `${SITE_ORIGIN}/l` } } })
		);
		await expect(fetch_update_offer(fetcher)).resolves.toEqual({
			version: '2.3.0',
			notes: 'Faster',
			downloads: { 'linux-x86_64': `${SITE_ORIGIN}/l` }
		});
		expect(fetcher).toHaveBeenCalledWith(MANIFEST_URL, { cache: 'no-store' });
		expect(bridge.callsOf('plugin:app|version')).toHaveLength(1);
	});

	it.each([
		['the same version', 200, '{"version":"2.2.1"}'],
		['an older version', 200, '{"version":"2.1.9"}'],
		['no version text', 200, '{"version":3}'],
		['a JSON that is no object', 200, '[1]'],
		['a failed answer', 404, 'not found'],
		['a server error', 503, '{"version":"9.9.9"}']
	])('gives no offer for %s', async (_name, status, body) => {
		await expect(fetch_update_offer(fake_fetch(status, body))).resolves.toBeNull();
	});

	it('rejects a body that is not JSON', async () => {
		await expect(fetch_update_offer(fake_fetch(200, '<html>'))).rejects.toThrow();
	});
});

describe('install_update_or_download', () => {
	const offer = { version: '2.3.0', downloads: { 'linux-x86_64': `${SITE_ORIGIN}/get/linux` } };

	it('installs with the signed updater and opens nothing when that works', async () => {
		await install_update_or_download(offer);
		expect(bridge.callsOf('install_app_update')).toHaveLength(1);
		expect(bridge.callsOf('plugin:opener|open_url')).toEqual([]);
	});

	it.each([
		['no update is pending', 'No update available', `${SITE_ORIGIN}/get/linux`],
		['the download failed', 'error sending request', `${SITE_ORIGIN}/get/linux`],
		['the signature failed', 'signature verification failed', `${SITE_ORIGIN}/get/linux`]
	])('opens the download when %s', async (_name, text, opened) => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		bridge.reject('install_app_update', text);
		await install_update_or_download(offer);
		expect(bridge.callsOf('plugin:opener|open_url')).toEqual([{ url: opened }]);
		expect(console.error).toHaveBeenCalledWith('Signed updater unavailable, opening direct download:', text);
	});

	it('opens nothing and rejects while another install runs', async () => {
		bridge.reject('install_app_update', INSTALL_BUSY);
		await expect(install_update_or_download(offer)).rejects.toBe(INSTALL_BUSY);
		expect(bridge.callsOf('plugin:opener|open_url')).toEqual([]);
	});

	it('rejects when the browser cannot be opened', async () => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		bridge.reject('install_app_update', 'No update available');
		bridge.reject('plugin:opener|open_url', 'no browser');
		await expect(install_update_or_download(offer)).rejects.toBe('no browser');
	});

	it.each([
		['another host', 'https://elsewhere.example/x'],
		['plain http', SITE_ORIGIN.replace('https:', 'http:') + '/x'],
		['a script', 'javascript:alert(1)'],
		['a file', 'file:///etc/passwd'],
		['no address', 'not a url']
	])('takes only https addresses on the site: %s gives the fallback', (_name, address) => {
		expect(platform_download_address({ version: '9', downloads: { 'linux-x86_64': address } })).toBe(
			SITE.linuxDownload
		);
	});

	it('falls back by platform: own entry, default, site download, home page', () => {
		const downloads = { default: `${SITE_ORIGIN}/any` };
		expect(platform_download_address({ version: '9', downloads })).toBe(`${SITE_ORIGIN}/any`);
		expect(platform_download_address({ version: '9' }, 'windows-x86_64')).toBe(SITE.windowsDownload);
		expect(platform_download_address({ version: '9' }, 'darwin-x86_64')).toBe(SITE.macDownload);
		expect(platform_download_address({ version: '9' }, 'linux-x86_64')).toBe(SITE.linuxDownload);
		expect(platform_download_address({ version: '9' }, 'plan9')).toBe(SITE.home);
	});
});

import { sveltekit } from '@sveltejs/kit/vite';
import tailwindcss from '@tailwindcss/vite';
import { svelteTesting } from '@testing-library/svelte/vite';
import { readFileSync } from 'node:fs';
import { defineConfig } from 'vitest/config';

// The update manifest's address, which also names the maker's site: the native
// build passes its CORVANE_UPDATE_ENDPOINT; a build of the front end alone takes
// the default from the native build settings.
function updateEndpoint(): string {
	if (process.env.CORVANE_UPDATE_ENDPOINT) return process.env.CORVANE_UPDATE_ENDPOINT;
	const settings = readFileSync(new URL('../cmake/UpdateSettings.cmake', import.meta.url), 'utf8');
	const found = /set\(CORVANE_UPDATE_ENDPOINT\s+"([^"]+)"/.exec(settings);
	if (!found) throw new Error('cmake/UpdateSettings.cmake sets no CORVANE_UPDATE_ENDPOINT');
	return found[1];
}

// Tests format numbers and dates the same way on every machine: the workers
// inherit this locale and time zone.
if (process.env.VITEST) Object.assign(process.env, { LANG: 'en_US.UTF-8', LC_ALL: 'en_US.UTF-8', TZ: 'UTC' });

export default defineConfig({
	plugins: [tailwindcss(), sveltekit(), svelteTesting()],
	define: { __CORVANE_UPDATE_ENDPOINT__: JSON.stringify(updateEndpoint()) },
	// The probes lie beside the benchmarks, outside this folder.
	server: process.env.CORVANE_PROBES ? { fs: { allow: ['..'] } } : undefined,
	// Per-build cache folder, for the same reason as the folders in svelte.config.js.
	cacheDir: process.env.CORVANE_UI_CACHE_DIR || 'node_modules/.vite',
	build: { reportCompressedSize: false },
	// The TypeScript options given here, so that a build whose SvelteKit working
	// folder lies elsewhere does not look for the tsconfig.json generated there.
	esbuild: {
		tsconfigRaw: JSON.stringify({
			compilerOptions: { target: 'esnext', useDefineForClassFields: true, verbatimModuleSyntax: true }
		})
	},
	resolve: process.env.VITEST ? { conditions: ['browser'] } : undefined,
	test: {
		environment: 'jsdom',
		// CORVANE_PROBES=1 runs the allocation probes (measurements kept with the
		// benchmarks, not tests) instead.
		include: [process.env.CORVANE_PROBES ? '../bench/**/*.probe.ts' : 'src/**/*.test.ts'],
		setupFiles: ['src/lib/testing/setup.ts'],
		// Generous: the machine running them is often busy with other builds.
		testTimeout: 60_000,
		hookTimeout: 60_000,
		restoreMocks: true
	}
});

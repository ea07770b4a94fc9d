import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';
import { readFileSync } from 'node:fs';

const { version } = JSON.parse(readFileSync(new URL('./package.json', import.meta.url), 'utf8'));

// The native build runs this from several build folders at once: each passes
// its own output and working folders so the runs never share files.
const outputDir = process.env.CORVANE_UI_OUT_DIR || 'build';
const workDir = process.env.CORVANE_UI_WORK_DIR || '.svelte-kit';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		adapter: adapter({ pages: outputDir, assets: outputDir, fallback: 'index.html', strict: true }),
		outDir: workDir,
		paths: { relative: false },
		// A fixed version name keeps the build reproducible: the same sources give
		// the same files, so an unchanged front end recompiles nothing.
		version: { name: version }
	}
};

export default config;

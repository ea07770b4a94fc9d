#!/usr/bin/env node
// Benchmark of the pages' shared modules inside the real program: the state,
// text and clip modules are bundled (Vite, library mode), injected into the
// dashboard window under a private Xvfb over WebDriver, and timed in the page.
//
//   node bench/ui/foundations.mjs [path/to/corvane]
//
// Figures are medians of 20 runs unless said otherwise. The image loads are
// answered in the page (not by the program), so they time the page's part.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const ui = path.join(root, 'ui');
process.env.CORVANE_BIN = path.resolve(process.argv[2] ?? path.join(root, 'build/src/corvane'));

const { build } = await import(pathToFileURL(path.join(ui, 'node_modules/vite/dist/node/index.js')).href);
const { svelte } = await import(pathToFileURL(path.join(ui, 'node_modules/@sveltejs/vite-plugin-svelte/src/index.js')).href);
const { startProgram, descendants } = await import('../../tests/e2e/harness.js');

function endpoint() {
  const settings = fs.readFileSync(path.join(root, 'cmake/UpdateSettings.cmake'), 'utf8');
  return process.env.CORVANE_UPDATE_ENDPOINT ?? /set\(CORVANE_UPDATE_ENDPOINT\s+"([^"]+)"/.exec(settings)[1];
}

async function bundle() {
  const out = await build({
    root: ui,
    configFile: false,
    logLevel: 'warn',
    plugins: [svelte({ configFile: false, compilerOptions: { css: 'injected' } })],
    resolve: { alias: { $lib: path.join(ui, 'src/lib') }, conditions: ['browser'] },
    define: { __CORVANE_UPDATE_ENDPOINT__: JSON.stringify(endpoint()), 'process.env.NODE_ENV': '"production"' },
    build: {
      write: false,
      minify: true,
      lib: { entry: path.join(here, 'entry.ts'), formats: ['iife'], name: 'CorvaneBench', fileName: 'bench' },
    },
  });
  return (Array.isArray(out) ? out[0] : out).output[0].code;
}

// Proportional set size of the program's web processes, in MB.
function webPss(driverPid) {
  let kb = 0;
  for (const p of descendants(driverPid)) {
    if (!p.comm.startsWith('WebKitWebProces')) continue;
    try {
      kb += Number(/^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${p.pid}/smaps_rollup`, 'utf8'))[1]);
    } catch {}
  }
  return kb / 1024;
}

const code = await bundle();
const program = await startProgram();
const results = {};
try {
  const { session } = program;
  await session.manage().setTimeouts({ script: 120000 });
  const { handles } = program;
  await session.switchTo().window(handles.main);
  await program.waitFor('the dashboard', () => session.executeScript('return document.readyState === "complete"'), 30000);
  await program.sleep(2000); // let the first start's reload settle
  await session.executeScript(`${code}; window.CorvaneBench = CorvaneBench; return true`);
  const run = (fn) => (console.error(`running ${fn}`), session.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     Promise.resolve(window.CorvaneBench[arguments[0]]()).then(done, (e) => done({ error: String(e && (e.message + ' ' + e.stack) || e) }));`, fn));

  // CORVANE_BENCH_ONLY=texts,frames runs only those parts.
  const only = process.env.CORVANE_BENCH_ONLY?.split(',');
  const want = (name) => !only || only.includes(name);
  const part = async (name) => {
    const r = await run(name);
    if (r && r.error) throw new Error(`${name}: ${r.error}`);
    return r;
  };
  if (want('start_reads')) results['reading and seeding every key at start (ms)'] = await part('start_reads');
  if (want('ordering')) results['ordering 10,000 clips by a 10,000-id order (ms)'] = await part('ordering');
  if (want('texts')) {
    const t = await part('texts');
    results['relative_time x2,000 (ms)'] = t.relative_time;
    results['parse_color x2,000 (ms)'] = t.parse_color;
  }
  if (want('lazy_images')) {
    const li = await part('lazy_images');
    results['200 LazyClipImages over 50 ids: get_clip_content calls'] = li.calls;
    results['200 LazyClipImages: all 200 in the page after the last answer (ms, median of 5)'] = li.dom_ms;
    results['200 LazyClipImages: painted after the last answer (ms, median of 5)'] = li.painted_ms;
  }
  if (want('frames')) {
    const fr = await part('frames');
    results['counter + moving lifter, 10 s: p95 frame (ms)'] = fr.p95_ms;
    results['counter + moving lifter: frames sampled'] = fr.frames;
    results['frame requests 1-2 s after motion stopped'] = fr.requests_after_stop;
  }

  if (want('churn')) {
    const base = webPss(process.pid);
    await part('churn');
    await program.sleep(10000);
    const after = webPss(process.pid);
    results['web-process PSS baseline (MB)'] = base;
    results['web-process PSS after 1,000 tooltips and 500 1 MB images + 10 s idle (MB)'] = after;
    results['web-process PSS growth (MB)'] = after - base;
  }
} finally {
  await program.close();
}
const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(`foundations benchmark (load average ${load})`);
for (const [k, v] of Object.entries(results)) {
  console.log(`${k.padEnd(72)} ${typeof v === 'number' ? v.toFixed(v >= 100 ? 0 : 2) : JSON.stringify(v)}`);
}

#!/usr/bin/env node
// Dashboard benchmark (not a test): seeds the store of a running program,
// drives window `main` through WebKitWebDriver and takes performance.now()
// in the page two animation frames after each condition holds.
//
//   CORVANE_BIN=build/src/corvane node bench/dashboard/board.mjs [runs]
//
// Prints one JSON object: median and p95 of each timing over the runs, the
// cold start, the web process's PSS with 2,000 cards shown and scrolled, and
// the CPU taken by 10 running timer islands over 30 s.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import { descendants, loadedPages, startProgram } from '../../tests/e2e/harness.js';
import { encodePng, storeFile, waitFor, waitForSetup } from '../../tests/e2e/capture_helpers.js';

const runs = Number(process.argv[2] ?? 10);
// Search texts typed per run (a prefix series, a number, a miss).
const queryCount = Number(process.env.BENCH_QUERIES ?? 8);
// BENCH_ONLY=navigation,keystrokes runs only those parts (cold start is always taken).
const only = process.env.BENCH_ONLY ? new Set(process.env.BENCH_ONLY.split(',')) : null;
const part = (name) => !only || only.has(name);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const progress = (what) =>
  process.stderr.write(`${new Date().toISOString().slice(11, 19)} load ${(os.loadavg()[0]).toFixed(1)} ${what}\n`);

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.ceil(q * s.length) - 1)];
  return { median: +at(0.5).toFixed(1), p95: +at(0.95).toFixed(1), runs: s.length };
};

function sqlite(file, input) {
  execFileSync('sqlite3', ['-cmd', '.timeout 10000', file], { input, maxBuffer: 1 << 28, timeout: 120000 });
}

// Text clips of 50 B to 20 KB, oldest first; `extra` more rows older than those.
function seedTexts(file, n, older = 0) {
  sqlite(
    file,
    `DELETE FROM clips;
     WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ${n + older})
     INSERT INTO clips (content, category, created_at)
     SELECT substr(printf('clip %d ', i) || replace(hex(zeroblob(10000)), '00', 'lorem ipsum dolor '), 1,
                   50 + abs(random()) % 20430),
            'text', datetime('now', printf('-%d seconds', ${n + older} - i + 100))
     FROM k;`,
  );
}

function randomPngDataUrl(bytes) {
  const side = Math.ceil(Math.sqrt(bytes / 4));
  const rgba = crypto.randomBytes(side * side * 4);
  for (let i = 3; i < rgba.length; i += 4) rgba[i] = 255;
  return `data:image/png;base64,${encodePng({ width: side, height: side, rgba }).toString('base64')}`;
}

function seedImages(file, n) {
  const url = randomPngDataUrl(750_000);
  let input = 'BEGIN;\n';
  for (let i = 0; i < n; i++) {
    // One byte differs per image so none is a copy of another.
    input += `INSERT INTO clips (content, category, created_at) VALUES ('${url.slice(0, -8)}${String(i).padStart(4, 'A')}AAAA', 'image', datetime('now', '-${i + 1} seconds'));\n`;
  }
  sqlite(file, input + 'COMMIT;\n');
}

// Runs `condition` (a page expression) each frame; answers performance.now()
// two frames after it first holds.
// The condition goes into the script's own text: the pages' content policy
// allows no eval.
const afterCondition = (condition) => `
  const done = arguments[arguments.length - 1];
  const cond = () => (${condition});
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  (async () => {
    const end = performance.now() + 50000;
    while (!cond()) { if (performance.now() > end) return done(-1); await frame(); }
    await frame(); await frame();
    done(performance.now());
  })();`;

// The board has 48 cards' places and every place within sight holds its
// painted card (places farther off stay empty until the user scrolls there).
const cardsPlaced = (n) => `(() => {
  const board = document.querySelector('.card-board');
  const slots = board ? board.querySelectorAll(':scope > .card-wrapper') : [];
  if (slots.length < ${n}) return false;
  const view = board.getBoundingClientRect();
  for (const slot of slots) {
    const box = slot.getBoundingClientRect();
    if (box.top >= view.bottom) break;
    if (box.bottom > view.top && !slot.querySelector('article.clip-card')) return false;
  }
  return true;
})()`;
const CARDS_48 = cardsPlaced(48);

function pssKiB(pid) {
  try {
    return Number(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m)[1]);
  } catch {
    return 0;
  }
}

function cpuTicks(pid) {
  const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(f[11]) + Number(f[12]);
}

function startSeconds(pid) {
  const ticks = Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[19]);
  const btime = Number(fs.readFileSync('/proc/stat', 'utf8').match(/^btime (\d+)/m)[1]);
  return btime + ticks / 100;
}

const program = await startProgram();
const s = program.session;
// BENCH_COMPOSITOR=1: a compositing manager runs, as on a desktop that shows
// transparent windows (with GL on a GPU the program then composites its views
// with GL; with software GL it paints without GL either way). It starts after
// the program, so the cold start is measured without one.
if (process.env.BENCH_COMPOSITOR === '1') program.start('xcompmgr', []);
try {
  const handles = await loadedPages(s);
  await s.switchTo().window(handles.main);
  await s.manage().setTimeouts({ script: 60000, pageLoad: 30000 });
  // A user who has finished the onboarding tour.
  await s.executeScript("localStorage.setItem('corvane.v2_dashboard_tour_completed', 'true')");
  const file = storeFile(program.env);
  await waitForSetup(file);
  const tree = descendants(process.pid);
  const main = tree.find((p) => p.comm === 'corvane');
  const web = tree.find((p) => /WebKitWebProces/.test(p.comm));
  const out = { machine: { cpus: os.cpus().length, load: os.loadavg(), compositor: process.env.BENCH_COMPOSITOR === '1' } };

  progress('cold start');
  // Cold start: from the program's process start to the first painted board
  // (an empty store paints its empty state).
  // The page's first contentful paint, read from the paint timeline (the
  // script itself runs only after the session is set up).
  await s.executeAsyncScript(afterCondition(`document.querySelector('.cards-shell')`));
  const fcp = await s.executeScript(
    "const e = performance.getEntriesByName('first-contentful-paint')[0]; return e ? e.startTime : null");
  const paintedEpoch = fcp === null ? NaN : (await s.executeScript('return performance.timeOrigin')) / 1000 + fcp / 1000;
  out.cold_start_ms = main && Number.isFinite(paintedEpoch) ? Math.round((paintedEpoch - startSeconds(main.pid)) * 1000) : null;
  progress(`cold_start_ms ${JSON.stringify(out.cold_start_ms)}`);

  // Navigation to 48 painted cards with 2,000 clips stored.
  seedTexts(file, 2000);
  if (part('navigation')) {
    progress('navigation');
    const nav = [];
    const stages = {};
    for (let i = 0; i < runs; i++) {
      await s.navigate().refresh();
      const t = await s.executeAsyncScript(afterCondition(CARDS_48));
      if (t > 0) nav.push(t);
      // Where the time went: the page's own timeline, ms after navigation start
      // (a first load shows the list's first rows, then asks for the whole list).
      const marks = await s.executeScript(`const n = performance.getEntriesByType('navigation')[0] || {};
        const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? null;
        return { response_end: n.responseEnd ?? null, dom_interactive: n.domInteractive ?? null,
          dom_content_loaded: n.domContentLoadedEventEnd ?? null, head_requested: at('head-requested'),
          head_answered: at('head-answered'), head_applied: at('head-applied'), clips_requested: at('clips-requested'),
          clips_answered: at('clips-answered'), clips_applied: at('clips-applied'),
          board_drawn: at('board-drawn') };`);
      for (const [k, v] of Object.entries({ ...marks, painted: t })) if (v !== null) (stages[k] ??= []).push(v);
      // The page asks for the whole list once its first cards show; the next
      // run starts once that has landed. Refreshed earlier, the next page's
      // first rows would wait behind the program's answer to this one.
      await s.executeAsyncScript(afterCondition(`performance.getEntriesByName('clips-applied').length > 0`));
    }
    out.navigation_48_cards_ms = stats(nav);
    out.navigation_stages_median_ms = Object.fromEntries(Object.entries(stages).map(([k, v]) => [k, stats(v).median]));
    progress(`navigation_48_cards_ms ${JSON.stringify(out.navigation_48_cards_ms)} stages ${JSON.stringify(out.navigation_stages_median_ms)}`);
  } else {
    await s.navigate().refresh();
    await s.executeAsyncScript(afterCondition(`performance.getEntriesByName('clips-applied').length > 0`));
  }

  if (part('keystrokes')) {
    progress('keystrokes');
    // Keystroke to filtered board over the same 2,000 clips. A key comes at
    // any moment of a frame, so each is typed a random part of a frame after
    // the board has settled: typed at the start of a frame, as the script
    // would otherwise do, two frames take 33 ms however little the page does.
    // The same typing of an unchanged search gives that floor.
    const keys = [];
    const unchanged = [];
    const queries = ['l', 'lo', 'lor', 'lorem', 'clip 1', 'clip 19', 'dolor', 'zzz'].slice(0, queryCount);
    const type = (q, cleared) =>
      s.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         const input = document.querySelector('input[placeholder="Search clips"]');
         const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
         (async () => {
           input.value = arguments[1]; input.dispatchEvent(new Event('input', { bubbles: true }));
           await frame(); await frame();
           await new Promise((r) => setTimeout(r, Math.random() * 16.7));
           const start = performance.now();
           input.value = arguments[0]; input.dispatchEvent(new Event('input', { bubbles: true }));
           await frame(); await frame();
           done(performance.now() - start);
         })();`,
        q,
        cleared,
      );
    for (let i = 0; i < runs; i++) {
      for (const q of queries) keys.push(await type(q, ''));
      unchanged.push(await type('', ''));
    }
    out.keystroke_filter_ms = stats(keys);
    out.keystroke_unchanged_ms = stats(unchanged);
    progress(`keystroke_filter_ms ${JSON.stringify(out.keystroke_filter_ms)} unchanged ${JSON.stringify(out.keystroke_unchanged_ms)}`);
    await s.executeScript(`const i = document.querySelector('input[placeholder="Search clips"]'); i.value = ''; i.dispatchEvent(new Event('input', { bubbles: true }));`);
  }

  if (part('memory')) {
    progress('memory');
    // Showing and scrolling 2,000 cards takes minutes on a busy machine.
    await s.manage().setTimeouts({ script: 600000, pageLoad: 30000 });
    // 10,000 stored, 2,000 listed (50 of them ~1 MB images), all shown, scrolled
    // to the end and back: the web process's PSS.
    seedTexts(file, 1950, 8000);
    seedImages(file, 50);
    await s.navigate().refresh();
    await s.executeAsyncScript(afterCondition(CARDS_48));
    const images_before = await s.executeScript('return document.querySelectorAll(".card-board img").length');
    for (;;) {
      const more = await s.findElements({ css: '.load-more-clips' });
      if (more.length === 0) break;
      await s.executeScript('arguments[0].click()', more[0]);
      await sleep(30);
    }
    await s.executeAsyncScript(afterCondition(cardsPlaced(2000)));
    await s.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const b = document.querySelector('.card-board');
       const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
       (async () => {
         for (let y = 0; y <= b.scrollHeight; y += b.clientHeight) { b.scrollTop = y; await frame(); await frame(); }
         for (let y = b.scrollHeight; y >= 0; y -= b.clientHeight) { b.scrollTop = y; await frame(); }
         done();
       })();`,
    );
    await sleep(3000);
    out.pss_2000_cards_mb = web ? Math.round(pssKiB(web.pid) / 1024) : null;
    progress(`pss_2000_cards_mb ${JSON.stringify(out.pss_2000_cards_mb)}`);
    out.images_loaded_at_top = images_before;
  }

  if (part('islands')) {
    progress('islands');
    // Ten running islands, 30 s: CPU of the web and main processes.
    seedTexts(file, 10);
    sqlite(file, `UPDATE clips SET expires_at = strftime('%s', 'now') + 3600;`);
    await s.navigate().refresh();
    await s.executeAsyncScript(afterCondition(`document.querySelectorAll('.timer-island').length >= 10`));
    await sleep(2000);
    const procs = [web, main].filter(Boolean);
    const t0 = procs.map((p) => cpuTicks(p.pid));
    const w0 = Date.now();
    await sleep(30000);
    const used = procs.reduce((sum, p, i) => sum + cpuTicks(p.pid) - t0[i], 0) / 100;
    out.islands_cpu_percent_of_core = +((used / ((Date.now() - w0) / 1000)) * 100).toFixed(2);
    progress(`islands_cpu_percent_of_core ${JSON.stringify(out.islands_cpu_percent_of_core)}`);
  }

  console.log(JSON.stringify(out, null, 2));
} finally {
  await program.close();
}

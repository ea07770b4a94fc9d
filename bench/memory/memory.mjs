#!/usr/bin/env node
// Memory and idle benchmark of the real program under a private Xvfb, with
// xclip as the application people copy from. Each case starts a fresh
// program with a fresh profile:
//  - shown:  N distinct copies (2,000, 150 ms apart) with the dashboard shown;
//  - hidden: the same with every window hidden;
//    for both, the private dirty memory of the web process and of the UI
//    process at idle, every 50 copies and 30 s after the last copy, and how
//    many copies were stored;
//  - images: five 11000 x 11000 screenshots copied, then the dashboard and
//    the popup open: the web process's memory above idle and the time a
//    search takes to its drawn answer in each;
//  - hover:  the pointer moved over the dashboard's cards for 3,000 frames
//    (each frame tilts the card under it and moves its glow): the web
//    process's memory before and after, each time after a collection;
//  - idle:   the CPU time of the whole program (UI, web and network
//    processes) over 60 s with the dashboard shown, then closed (hidden),
//    with a few hundred clips stored; the program runs without the driver.
//    The same for a bare web view (the start-up bench's floor), which is
//    what the engine alone takes here.
//
//  - shown-uncollected, medium-uncollected: the same as shown and medium
//    with the program asking for no collection (and no trim) after clip
//    changes, to print beside them what those collections buy;
//
//   CORVANE_BIN=build/src/corvane node bench/memory/memory.mjs [--copies N] [--apart MS]
//     [--only shown,shown-uncollected,hidden,medium,medium-uncollected,images,hover,idle]
//     [--medium-bytes B] [--medium-copies N]
//
// --medium-bytes runs only the medium case of texts of B bytes (16000 or
// 30720), --medium-copies copies at most N of them (a quicker look).
//
// BENCH_CSS="<rules>" adds a style sheet to the dashboard before the copies,
// to try what a change of the cards' look would do to the figures;
// BENCH_SEARCH="<text>" types a search there first.
//
// Prints one JSON object with the figures, the targets and the load average
// before and after each case. Private dirty memory is the process's own
// (unlike PSS it does not move with what other processes map).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { descendants, invoke, startProgram } from '../../tests/e2e/harness.js';
import { bareDesktop, chunk, clipCount, sql, storeFile, waitForSetup, xclipCopy } from '../../tests/e2e/capture_helpers.js';
import { activeWindow, geometry, key, windowId, x } from '../../tests/e2e/desktop.js';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(`--${name}`);
  return at >= 0 ? args[at + 1] : fallback;
};
const COPIES = Number(option('copies', 2000));
const APART_MS = Number(option('apart', 150));
const only = new Set(option('only', 'shown,shown-uncollected,hidden,medium,medium-uncollected,images,hover,idle').split(','));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const load = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const progress = (what) => process.stderr.write(`${new Date().toISOString().slice(11, 19)} load ${load()} ${what}\n`);
const mb = (kb) => +(kb / 1024).toFixed(1);

function rollup(pid, field) {
  try {
    return Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]);
  } catch {
    return NaN;
  }
}

// The program's processes: the UI process and the web engine's helpers below it.
function programTree() {
  const ui = descendants(process.pid).find((p) => p.comm === 'corvane');
  const below = ui ? descendants(ui.pid) : [];
  const web = below.find((p) => p.comm.startsWith('WebKitWebProces'));
  return { ui: ui?.pid, web: web?.pid, all: ui ? [ui.pid, ...below.map((p) => p.pid)] : [] };
}

function memory(tree) {
  return { web_mb: mb(rollup(tree.web, 'Private_Dirty')), ui_mb: mb(rollup(tree.ui, 'Private_Dirty')) };
}

async function start() {
  const p = await startProgram();
  p.use = (label) => p.session.switchTo().window(p.handles[label]);
  await p.use('main');
  // A user who has finished the onboarding tour.
  await p.session.executeScript("localStorage.setItem('corvane.v2_dashboard_tour_completed', 'true')");
  p.store = storeFile(p.env);
  await waitForSetup(p.store);
  if (process.env.BENCH_CSS)
    await p.session.executeScript(`const s = new CSSStyleSheet(); s.replaceSync(arguments[0]); document.adoptedStyleSheets = [...document.adoptedStyleSheets, s]; return getComputedStyle(document.body).getPropertyValue('--bench-probe');`, process.env.BENCH_CSS);
  if (process.env.BENCH_SEARCH)
    await p.session.executeScript(`const i = document.querySelector('input[placeholder="Search clips"]'); i.value = arguments[0]; i.dispatchEvent(new Event('input', { bubbles: true }));`, process.env.BENCH_SEARCH);
  return p;
}

// A quiet program: its pages have drawn and nothing is pending.
async function settled(p, ms = 8000) {
  await sleep(ms);
  return memory(programTree());
}

function distinctText(i) {
  // Texts of every card size, each one distinct.
  const body = 'the quick brown fox jumps over the lazy dog '.repeat(1 + (i % 9));
  return `memory copy ${i}: ${body.slice(0, 12 + ((i * 37) % 400))}`;
}

// A distinct text of exactly `bytes` bytes (ASCII), its number first.
function mediumText(i, bytes) {
  const head = `medium copy ${i}: `;
  return head + distinctText(i).repeat(Math.ceil(bytes / 40)).slice(0, bytes - head.length);
}

const MEDIUM_RUNS = [
  { copies: 1000, apart_ms: 100, bytes: 16000 },
  { copies: 2000, apart_ms: 150, bytes: 30 * 1024 },
]
  .filter((run) => !option('medium-bytes') || run.bytes === Number(option('medium-bytes')))
  .map((run) => ({ ...run, copies: Math.min(run.copies, Number(option('medium-copies', run.copies))) }));

async function copies(p, label, { count = COPIES, apart = APART_MS, text = distinctText } = {}) {
  const tree = programTree();
  const idle = await settled(p);
  progress(`${label}: idle ${JSON.stringify(idle)}`);
  const before = clipCount(p.store);
  const samples = [];
  const began = performance.now();
  for (let i = 0; i < count; i++) {
    const t = performance.now();
    await xclipCopy(p.env, text(i));
    if ((i + 1) % 50 === 0) {
      samples.push({ copies: i + 1, ...memory(tree) });
      if ((i + 1) % 500 === 0) progress(`${label}: ${JSON.stringify(samples.at(-1))}`);
    }
    await sleep(Math.max(0, apart - (performance.now() - t)));
  }
  const seconds = (performance.now() - began) / 1000;
  const last = performance.now();
  await sleep(30000 - (performance.now() - last));
  const after = memory(tree);
  const stored = clipCount(p.store) - before;
  // What of it was garbage: hiding the windows has the engine collect.
  await p.use('main');
  await invoke(p.session, 'plugin:window|hide', {});
  await sleep(3000);
  const collected = memory(tree);
  // The engine gives freed pages back to the system in its own time.
  await sleep(30000);
  const settledLater = memory(tree);
  const peak = Math.max(...samples.map((s) => s.web_mb));
  return {
    copies: count,
    apart_ms: apart,
    took_s: +seconds.toFixed(1),
    stored,
    idle,
    web_peak_above_idle_mb: +(peak - idle.web_mb).toFixed(1),
    web_30s_after_above_idle_mb: +(after.web_mb - idle.web_mb).toFixed(1),
    ui_30s_after_above_idle_mb: +(after.ui_mb - idle.ui_mb).toFixed(1),
    web_hidden_and_collected_above_idle_mb: +(collected.web_mb - idle.web_mb).toFixed(1),
    web_hidden_30s_later_above_idle_mb: +(settledLater.web_mb - idle.web_mb).toFixed(1),
    samples: samples.filter((_, i) => (i + 1) % 4 === 0).map((s) => `${s.copies}: ${s.web_mb} / ${s.ui_mb}`),
  };
}

// An 11000 x 11000 RGB screenshot of a few flat panels and stripes (a few MB
// as PNG, like a real screen's), deflated block of rows by block of rows.
async function bigScreenshot(seed, side = 11000) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(side, 0);
  ihdr.writeUInt32BE(side, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const deflate = zlib.createDeflate({ level: 6 });
  const parts = [];
  deflate.on('data', (d) => parts.push(d));
  const ended = new Promise((r) => deflate.on('end', r));
  const stride = side * 3 + 1;
  for (let y0 = 0; y0 < side; y0 += 500) {
    const rows = Math.min(500, side - y0);
    const block = Buffer.alloc(rows * stride);
    for (let r = 0; r < rows; r++) {
      const y = y0 + r;
      const row = block.subarray(r * stride, (r + 1) * stride);
      for (let x = 0; x < side; x++) {
        const panel = ((x >> 9) + (y >> 9) + seed) % 7;
        const stripe = (x * 7 + y * 3 + seed * 11) % 97 < 3 ? 90 : 0;
        row[1 + x * 3] = (panel * 37 + stripe) & 255;
        row[2 + x * 3] = (panel * 53 + seed * 29) & 255;
        row[3 + x * 3] = (panel * 71 + (y & 63)) & 255;
      }
    }
    if (!deflate.write(block)) await new Promise((r) => deflate.once('drain', r));
  }
  deflate.end();
  await ended;
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', ihdr),
    chunk('IDAT', Buffer.concat(parts)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Performance.now() in the page two frames after `input` holds `text`,
// measured from the moment it was typed.
const typed = (selector) => `
  const done = arguments[arguments.length - 1];
  const input = document.querySelector(${JSON.stringify(selector)});
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  (async () => {
    const start = performance.now();
    input.value = arguments[0];
    input.dispatchEvent(new Event('input', { bubbles: true }));
    await frame(); await frame();
    done(performance.now() - start);
  })();`;

async function until(what, check, ms = 60000) {
  const end = Date.now() + ms;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(`timed out: ${what}`);
    await sleep(50);
  }
}

async function images(p) {
  const tree = programTree();
  const idle = await settled(p);
  progress(`images: idle ${JSON.stringify(idle)}`);
  const stored = [];
  let peak = idle.web_mb;
  for (let i = 0; i < 5; i++) {
    const png = await bigScreenshot(i);
    const rows = clipCount(p.store);
    const t = performance.now();
    const copy = xclipCopy(p.env, png, 'image/png');
    await until(`image ${i + 1} stored`, async () => {
      peak = Math.max(peak, memory(tree).web_mb);
      return clipCount(p.store) > rows;
    }, 120000);
    await copy;
    stored.push({ png_mb: +(png.length / 1048576).toFixed(1), stored_ms: Math.round(performance.now() - t) });
    progress(`images: ${i + 1} stored ${JSON.stringify(stored.at(-1))} ${JSON.stringify(memory(tree))}`);
    await xclipCopy(p.env, `after image ${i}`);
  }
  const watch = setInterval(() => (peak = Math.max(peak, memory(tree).web_mb)), 100);
  try {
    await sleep(5000);
    const dashboard = memory(tree);
    await p.use('main');
    const searchDashboard = [];
    for (const q of ['image', 'zzz', 'after', '']) searchDashboard.push(await p.session.executeAsyncScript(typed('.search-input, input[placeholder="Search clips"]'), q));
    await p.use('popup');
    spawn('xdotool', ['key', 'ctrl+shift+b'], { env: p.env });
    await until('popup shown', async () => p.session.executeScript("return document.querySelector('.shell:not(.hidden) .clip-row') !== null"));
    await sleep(3000);
    const popup = memory(tree);
    const searchPopup = [];
    for (const q of ['image', 'zzz', 'after', '']) searchPopup.push(await p.session.executeAsyncScript(typed('.search-input'), q));
    // The UI process decodes each image it stores: what it keeps after.
    await sleep(30000);
    const later = memory(tree);
    return {
      stored,
      idle,
      dashboard_above_idle_mb: +(dashboard.web_mb - idle.web_mb).toFixed(1),
      dashboard_and_popup_above_idle_mb: +(popup.web_mb - idle.web_mb).toFixed(1),
      peak_above_idle_mb: +(peak - idle.web_mb).toFixed(1),
      dashboard_search_ms: searchDashboard.map(Math.round),
      popup_search_ms: searchPopup.map(Math.round),
      ui_30s_after_above_idle_mb: +(later.ui_mb - idle.ui_mb).toFixed(1),
    };
  } finally {
    clearInterval(watch);
  }
}

// The pointer over the cards, one move a frame, crossing a card every 60 frames.
async function hover(p, frames = 3000) {
  const tree = programTree();
  for (let i = 0; i < 40; i++) await xclipCopy(p.env, `hover clip ${i}: ${distinctText(i)}`);
  // A copy has the web process collect its garbage once the copies pause.
  const collected = async (label) => {
    await xclipCopy(p.env, `hover ${label}`);
    return settled(p, 10000);
  };
  const before = await collected('before');
  await p.use('main');
  const moved = await p.session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const frames = arguments[0];
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    (async () => {
      let moves = 0;
      for (let i = 0; i < frames; i++) {
        const cards = [...document.querySelectorAll('.clip-card')].slice(0, 8);
        const card = cards[Math.floor(i / 60) % cards.length];
        const box = card.getBoundingClientRect();
        const x = box.left + ((i * 7) % Math.max(1, box.width));
        const y = box.top + ((i * 5) % Math.max(1, box.height));
        card.dispatchEvent(new PointerEvent('pointermove', { bubbles: true, clientX: x, clientY: y }));
        moves++;
        if (i % 60 === 59) card.dispatchEvent(new PointerEvent('pointerleave', { clientX: x, clientY: y }));
        await frame();
      }
      done(moves);
    })();`, frames);
  const after = await collected('after');
  return { frames: moved, before, web_after_above_before_mb: +(after.web_mb - before.web_mb).toFixed(1) };
}

// CPU time (ns) and times scheduled in of every thread of `pids`, by thread
// id, from the scheduler's own accounting: the clock-tick figures of
// /proc/<pid>/stat are 10 ms steps, too coarse for an idle minute.
function threadTimes(pids) {
  const out = new Map();
  for (const pid of pids) {
    try {
      const proc = fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const name = `${proc}/${fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim()}`;
        const [ns, , runs] = fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ').map(Number);
        out.set(tid, { name, ns, runs });
      }
    } catch {}
  }
  return out;
}

// CPU seconds per 60 s of the whole program, and the threads that took it
// with how often each woke, from `settleMs` on. A thread that started in the
// window counts whole; one that ended in it is not seen.
async function idleCpu(pids, settleMs = 5000, ms = 60000) {
  await sleep(settleMs);
  const a = threadTimes(pids);
  const t = performance.now();
  await sleep(ms);
  const b = threadTimes(pids);
  const per60 = 60000 / (performance.now() - t);
  const byName = new Map();
  for (const [tid, v] of b) {
    const was = a.get(tid) ?? { ns: 0, runs: 0 };
    const sum = byName.get(v.name) ?? { ns: 0, runs: 0 };
    byName.set(v.name, { ns: sum.ns + (v.ns - was.ns) * per60, runs: sum.runs + (v.runs - was.runs) * per60 });
  }
  const used = [...byName].filter(([, v]) => v.ns > 0).sort((x, y) => y[1].ns - x[1].ns);
  const total = used.reduce((sum, [, v]) => sum + v.ns, 0) / 1e9;
  return {
    cpu_s_per_60s: +total.toFixed(4),
    wakeups_per_60s: Math.round(used.reduce((sum, [, v]) => sum + v.runs, 0)),
    busiest_threads: Object.fromEntries(
      used.slice(0, 8).map(([name, v]) => [name, `${(v.ns / 1e9).toFixed(4)} s, ${Math.round(v.runs)} wakeups`])
    ),
  };
}

// The process named `comm` started under `parent` (through the desktop's
// guard), with every process below it.
function processTree(parent, comm) {
  const top = descendants(parent).find((c) => c.comm === comm);
  return top ? [top.pid, ...descendants(top.pid).map((c) => c.pid)] : [];
}

// The idle case runs the program bare, as its user starts it: a driver's
// session keeps up its own traffic with the program (target lists, pings),
// which would count as the program's.
async function idle() {
  const desk = await bareDesktop();
  try {
    const ui = desk.run();
    const store = storeFile(desk.env);
    await waitForSetup(store);
    const main = await shownDashboard(desk.env);
    const activate = () =>
      until('the dashboard active', async () => {
        try {
          x(desk.env, 'xdotool', 'windowactivate', main);
        } catch {}
        return activeWindow(desk.env) === main;
      });
    // A user who has closed the first start's guided tour (it opens after half a second).
    await activate();
    await sleep(1500);
    key(desk.env, 'Escape');
    // A few hundred clips of every age, then a copy so that the pages show them.
    sql(store, `WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 300)
      INSERT INTO clips (content, category, created_at) SELECT printf('idle clip %d ', i) || substr(hex(zeroblob(200)), 1, i % 300), 'text', datetime('now', printf('-%d minutes', i)) FROM k;`);
    await xclipCopy(desk.env, 'idle: the last copy');
    await until('the copy stored', async () => clipCount(store) === 301);
    await sleep(5000);
    const tree = () => processTree(ui.pid, 'corvane');
    const shown = await idleCpu(tree());
    progress(`idle: shown ${JSON.stringify(shown)}`);
    // Closed by its user: the dashboard hides.
    await activate();
    key(desk.env, 'alt+F4');
    await until('the dashboard hidden', async () => !geometry(desk.env, main).mapped);
    // The engine collects a hidden page's garbage and hands the freed memory
    // back in the 15 s after the hide: a one-off, which is not idling.
    const hidden = await idleCpu(tree(), 20000);
    return { clips: 301, dashboard_shown: shown, all_hidden: hidden };
  } finally {
    await desk.close();
  }
}

// The machine's own floor for the idle figure: the bare web view of the
// start-up bench (one static page, no script) idling on the same kind of
// desktop. Its engine polls the system's memory from the UI process every
// 5 s, which no program on this engine can turn off without losing the web
// process's memory limit with it.
async function idleFloor() {
  const binary = path.join(path.dirname(path.resolve(process.env.CORVANE_BIN)), '../bench/startup/startup_floor');
  if (!fs.existsSync(binary)) return { error: `missing ${binary}: build first` };
  const desk = await bareDesktop();
  try {
    const floor = desk.start('env', [`TMPDIR=${desk.tmp}`, binary]);
    await until('the floor window', async () => {
      const id = windowId(desk.env, 'Corvane Floor', /startup_floor/);
      return id !== null && geometry(desk.env, id).mapped;
    });
    return await idleCpu(processTree(floor.pid, 'startup_floor'), 10000);
  } finally {
    await desk.close();
  }
}

async function shownDashboard(env) {
  let id = null;
  await until('the dashboard', async () => (id = windowId(env, 'Corvane')) !== null && geometry(env, id).mapped);
  return id;
}

const out = { cpus: os.cpus().length, program: process.env.CORVANE_BIN };
const targets = {
  copies: 'web peak <= idle + 60 MB, web 30 s after <= idle + 20 MB, UI 30 s after <= idle + 10 MB, every copy stored',
  medium: 'UI 30 s after <= idle + 25 MB, every copy stored',
  images: 'dashboard and popup open <= idle + 250 MB, search <= 100 ms',
  idle: '< 0.05 s CPU per 60 s, shown and hidden',
};
// Names the program's switch that lets its requests for a collection go.
const NO_COLLECTION_ENV = 'CORVANE_NO_COLLECTION_AFTER_CHANGES';
for (const asked of ['shown', 'shown-uncollected', 'hidden', 'medium', 'medium-uncollected', 'images', 'hover', 'idle']) {
  if (!only.has(asked)) continue;
  const name = asked.replace(/-uncollected$/, '');
  if (name !== asked) process.env[NO_COLLECTION_ENV] = '1';
  else delete process.env[NO_COLLECTION_ENV];
  if (name === 'idle') {
    const record = { load_before: load() };
    try {
      Object.assign(record, await idle());
      record.bare_web_view_floor = await idleFloor();
      const floor = record.bare_web_view_floor.cpu_s_per_60s;
      if (floor > 0)
        record.ratio_to_floor = {
          dashboard_shown: +(record.dashboard_shown.cpu_s_per_60s / floor).toFixed(2),
          all_hidden: +(record.all_hidden.cpu_s_per_60s / floor).toFixed(2),
        };
    } catch (error) {
      record.error = String(error?.stack ?? error);
    }
    record.load_after = load();
    out[name] = record;
    progress(`${name}: ${JSON.stringify(record)}`);
    continue;
  }
  if (name === 'medium') {
    const runs = [];
    for (const run of MEDIUM_RUNS) {
      const p = await start();
      const record = { bytes: run.bytes, load_before: load() };
      try {
        const text = (i) => mediumText(i, run.bytes);
        Object.assign(record, await copies(p, `medium ${run.bytes}`, { count: run.copies, apart: run.apart_ms, text }));
      } catch (error) {
        record.error = String(error?.stack ?? error);
      } finally {
        record.load_after = load();
        await p.close();
      }
      runs.push(record);
      progress(`${name}: ${JSON.stringify(record)}`);
    }
    out[asked] = runs;
    continue;
  }
  const p = await start();
  const record = { load_before: load() };
  try {
    if (name === 'shown' || name === 'hidden') {
      if (name === 'hidden') {
        await p.use('main');
        await invoke(p.session, 'plugin:window|hide', {});
      }
      Object.assign(record, await copies(p, name));
    } else if (name === 'images') Object.assign(record, await images(p));
    else Object.assign(record, await hover(p));
  } catch (error) {
    record.error = String(error?.stack ?? error);
  } finally {
    record.load_after = load();
    await p.close();
  }
  out[asked] = record;
  progress(`${asked}: ${JSON.stringify(record)}`);
}
out.targets = targets;
console.log(JSON.stringify(out, null, 2));

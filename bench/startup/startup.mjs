#!/usr/bin/env node
// Start-up benchmark: time from starting the program to the dashboard's first
// paint, and the PSS of the whole process tree (the program and its web and
// network processes) after 10 s idle, under a private Xvfb with a window
// manager and a compositor.
//
//   node bench/startup/startup.mjs [path/to/corvane] [runs]
//
// The first paint is seen on screen: the root window is one flat colour, the
// dashboard's window is transparent, so the first frame that is not flat
// inside the window's rectangle is the page's first paint.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { descendants } from '../../tests/e2e/harness.js';

const binary = path.resolve(process.argv[2] ?? 'build/src/corvane');
const runs = Number(process.argv[3] ?? 3);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, check, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(10);
  }
}

function pssKiB(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const m = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m);
      if (m) total += Number(m[1]);
    } catch {}
  }
  return total;
}

// The visible main window's rectangle, once mapped.
function mainWindow(env) {
  const r = spawnSync('xdotool', ['search', '--onlyvisible', '--name', '^Corvane$', 'getwindowgeometry', '--shell'], { env });
  const out = r.stdout?.toString() ?? '';
  const v = (k) => Number(out.match(new RegExp(`^${k}=(\\d+)`, 'm'))?.[1]);
  return out.includes('WIDTH=') ? { x: v('X'), y: v('Y'), w: v('WIDTH'), h: v('HEIGHT') } : null;
}

// True when the rectangle on screen holds more than one flat colour.
function painted(env, r) {
  const shot = spawnSync('import', ['-window', 'root', '-crop', `${r.w}x${r.h}+${r.x}+${r.y}`, '-depth', '8', 'gray:-'], { env, maxBuffer: 1 << 24 });
  const px = shot.stdout;
  if (!px || px.length === 0) return false;
  let lo = 255, hi = 0;
  for (let i = 0; i < px.length; i++) { lo = Math.min(lo, px[i]); hi = Math.max(hi, px[i]); }
  return hi - lo > 40;
}

// One home for every run: the first start fills the caches (fonts, media
// registry) and is not counted, later starts find them as a user would.
const root = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-bench-'));
const homeEnv = { HOME: root };
for (const d of ['data', 'config', 'cache', 'runtime']) {
  fs.mkdirSync(path.join(root, d), { mode: 0o700 });
  homeEnv[`XDG_${d.toUpperCase()}_${d === 'runtime' ? 'DIR' : 'HOME'}`] = path.join(root, d);
}

function freeDisplay() {
  for (let i = 0; ; i++) {
    const n = 300 + ((process.pid + i * 13) % 3000);
    if (!fs.existsSync(`/tmp/.X${n}-lock`) && !fs.existsSync(`/tmp/.X11-unix/X${n}`)) return n;
  }
}

async function once() {
  const display = freeDisplay();
  const env = { ...process.env, ...homeEnv, DISPLAY: `:${display}`, NO_AT_BRIDGE: '1' };
  const procs = [];
  const start = (cmd, args) => {
    const c = spawn(cmd, args, { env, detached: true, stdio: 'ignore' });
    procs.push(c);
    return c;
  };
  try {
    start('Xvfb', [`:${display}`, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset']);
    await until('Xvfb', () => fs.existsSync(`/tmp/.X11-unix/X${display}`));
    execFileSync('xsetroot', ['-solid', '#ffffff'], { env });
    start('openbox', []);
    start('xcompmgr', []);
    await sleep(700);
    const startedAt = Date.now();
    const program = start(binary, []);
    const rect = await until('the dashboard window', () => mainWindow(env));
    if (process.env.BENCH_VERBOSE) console.log(`mapped after ${Date.now() - startedAt} ms`, rect);
    await until('the first paint', () => painted(env, rect));
    const firstPaintMs = Date.now() - startedAt;
    await sleep(Math.max(0, startedAt + 10000 - Date.now()));
    const tree = [program.pid, ...descendants(program.pid).map((c) => c.pid)];
    return { firstPaintMs, pssMiB: pssKiB(tree) / 1024, processes: tree.length };
  } finally {
    for (const c of procs.reverse()) try { process.kill(-c.pid, 'SIGKILL'); } catch {}
  }
}

const load = () => os.loadavg()[0].toFixed(1);
const first = await once();
console.log(`first start with empty caches: first paint ${first.firstPaintMs} ms (not counted)`);
const results = [];
for (let i = 0; i < runs; i++) {
  const before = load();
  const r = await once();
  results.push(r);
  console.log(`run ${i + 1}: first paint ${r.firstPaintMs} ms, PSS ${r.pssMiB.toFixed(1)} MiB ` +
              `over ${r.processes} processes (load average ${before})`);
}
fs.rmSync(root, { recursive: true, force: true });
const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];
console.log(`median: first paint ${median(results.map((r) => r.firstPaintMs))} ms (target < 1000), ` +
            `PSS ${median(results.map((r) => r.pssMiB)).toFixed(1)} MiB (target < 350)`);

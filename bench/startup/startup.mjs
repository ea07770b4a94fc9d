#!/usr/bin/env node
// Start-up benchmark, each start under a private Xvfb with a window manager
// and a compositor:
//  - where the time goes from starting the program to the dashboard's first
//    paint (the program's own start-up marks, the web process as it appears,
//    the first paint seen on screen), warm (caches filled by an earlier
//    start) and cold (an empty home);
//  - in the same run, the floor: a bare WebKitGTK window of the same size
//    (bench/startup/floor.c) loading a static page from a custom scheme;
//  - the time from start to the first copy stored (capture runs), on the
//    store earlier runs left and on a new one;
//  - private memory (USS), PSS and RSS of each process of the tree after
//    10 s, and with --idle, CPU and wake-ups per thread over 60 s idle
//    (from 30 s after the start, once the dashboard's arrival is over).
//
//   node bench/startup/startup.mjs [path/to/corvane] [runs] [--idle] [--capture-only]
//
// The floor and the screen watcher are built next to the program
// (build/bench/startup/).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { descendants, writeBusConfig } from '../../tests/e2e/harness.js';
import { clipCount, storeFile } from '../../tests/e2e/capture_helpers.js';

const args = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const idle = process.argv.includes('--idle');
const captureOnly = process.argv.includes('--capture-only');
const binary = path.resolve(args[0] ?? 'build/src/corvane');
const runs = Number(args[1] ?? 3);
const buildDir = path.resolve(path.dirname(binary), '..');
const floorBinary = path.join(buildDir, 'bench/startup/startup_floor');
const watcherBinary = path.join(buildDir, 'bench/startup/first_paint');
process.env.CORVANE_BIN = binary;
for (const f of [binary, floorBinary, watcherBinary]) {
  if (!fs.existsSync(f)) throw new Error(`missing ${f}: build first`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const now = () => performance.timeOrigin + performance.now();
const load = () => os.loadavg()[0].toFixed(1);

async function until(what, check, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(5);
  }
}

function freeDisplay() {
  for (let i = 0; ; i++) {
    const n = 300 + ((process.pid + i * 13) % 3000);
    if (!fs.existsSync(`/tmp/.X${n}-lock`) && !fs.existsSync(`/tmp/.X11-unix/X${n}`)) return n;
  }
}

// A home with empty XDG folders; `cold` homes are used once.
function makeHome() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-bench-'));
  const env = { HOME: root };
  for (const d of ['data', 'config', 'cache', 'runtime']) {
    fs.mkdirSync(path.join(root, d), { mode: 0o700 });
    env[`XDG_${d.toUpperCase()}_${d === 'runtime' ? 'DIR' : 'HOME'}`] = path.join(root, d);
  }
  return { root, env };
}

// Memory of one process from smaps_rollup, in KiB.
function memory(pid) {
  try {
    const s = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const kb = (k) => Number(s.match(new RegExp(`^${k}:\\s+(\\d+) kB`, 'm'))?.[1] ?? 0);
    return { rss: kb('Rss'), pss: kb('Pss'), uss: kb('Private_Clean') + kb('Private_Dirty') };
  } catch {
    return null;
  }
}

function commOf(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '?';
  }
}

// CPU use and context switches of every thread of a process. The CPU time
// is the scheduler's own count (schedstat, in ns); the ticks of stat are
// 10 ms samples, and a thread that wakes for a moment on a timer is often
// on the CPU just as the tick comes, so they count it a whole tick.
function threads(pid) {
  const out = new Map();
  let tids = [];
  try {
    tids = fs.readdirSync(`/proc/${pid}/task`);
  } catch {
    return out;
  }
  for (const tid of tids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const status = fs.readFileSync(`/proc/${pid}/task/${tid}/status`, 'utf8');
      const sw = (k) => Number(status.match(new RegExp(`^${k}:\\s+(\\d+)`, 'm'))?.[1] ?? 0);
      out.set(tid, {
        name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')),
        ticks: Number(f[11]) + Number(f[12]),
        ns: Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]),
        wakeups: sw('voluntary_ctxt_switches') + sw('nonvoluntary_ctxt_switches'),
      });
    } catch {}
  }
  return out;
}

// When the idle minute starts, after the spawn.
const kIdleFromMs = 30000;

const tree = (pid) => [pid, ...descendants(pid).map((c) => c.pid)];

// One start of `kind` ('program' or 'floor') in `home`. Answers the marks in
// ms after the spawn, and the memory (and idle use) of the process tree.
// `capture` is 'kept' (the store earlier runs left, counting new rows) or
// 'new' (no store yet).
async function once(kind, home, { capture = null, idleSeconds = 0 } = {}) {
  const display = freeDisplay();
  const env = { ...process.env, ...home.env, DISPLAY: `:${display}`, NO_AT_BRIDGE: '1', GTK_A11Y: 'none' };
  const procs = [];
  const start = (cmd, argv, extra = {}) => {
    const c = spawn(cmd, argv, { env: { ...env, ...extra }, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
    c.out = '';
    c.err = '';
    c.stdout.on('data', (d) => (c.out += d));
    c.stderr.on('data', (d) => (c.err += d));
    c.done = new Promise((r) => c.on('exit', (code) => r(code)));
    procs.push(c);
    return c;
  };
  try {
    // A session bus of its own, as a desktop has: without one, GLib starts
    // one itself for each start, and it outlives the start.
    const bus = start('dbus-daemon', ['--nofork', '--print-address=1', `--config-file=${writeBusConfig(home.root)}`]);
    env.DBUS_SESSION_BUS_ADDRESS = await until('session bus', () => (bus.out.includes('\n') ? bus.out.split('\n')[0].trim() : null));
    start('Xvfb', [`:${display}`, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset']);
    await until('Xvfb', () => fs.existsSync(`/tmp/.X11-unix/X${display}`));
    execFileSync('xsetroot', ['-solid', '#ffffff'], { env });
    start('openbox', []);
    start('xcompmgr', []);
    await sleep(700);
    const watcher = start(watcherBinary, [kind === 'floor' ? 'Corvane Floor' : 'Corvane', '30000']);
    await sleep(100);  // the watcher is connected and looking
    if (capture === 'new') for (const end of ['', '-wal', '-shm']) fs.rmSync(storeFile(env) + end, { force: true });
    const rowsBefore = fs.existsSync(storeFile(env)) ? clipCount(storeFile(env)) : 0;
    const t0 = now();
    const target = start(kind === 'floor' ? floorBinary : binary, [], { CORVANE_TRACE_STARTUP: '1' });
    const marks = {};
    let copied = null;
    const webSeen = (async () => {
      for (; now() - t0 < 30000; await sleep(2)) {
        if (descendants(target.pid).some((c) => c.comm.startsWith('WebKitWebProces'))) return now() - t0;
      }
      return null;
    })();
    if (capture) copied = firstCopyStored(env, t0, rowsBefore);
    const watched = await watcher.done;
    for (const line of watcher.out.split('\n')) {
      const m = line.match(/^(mapped|painted) ([\d.]+)/);
      if (m) marks[m[1]] = Number(m[2]) - t0;
    }
    if (watched !== 0) throw new Error(`${kind}: no first paint (watcher ${watched}): ${target.err.slice(-2000)}`);
    marks['web process seen'] = await webSeen;
    for (const line of target.err.split('\n')) {
      const m = line.match(/^corvane-startup ([\d.]+) (.+)$/);
      if (m && !(m[2] in marks)) marks[m[2]] = Number(m[1]) - t0;
    }
    const result = { marks };
    if (copied) {
      result.firstCopyMs = await copied;
      return result;
    }
    await sleep(Math.max(0, t0 + 10000 - now()));
    result.processes = tree(target.pid).map((pid) => ({ pid, comm: commOf(pid), ...memory(pid) }));
    if (idleSeconds) {
      // The dashboard's arrival animations (the floating logo, the marching
      // chip border) end some seconds after its first paint; on a busy
      // machine that is past the 10 s mark, so the idle minute starts later.
      await sleep(Math.max(0, t0 + kIdleFromMs - now()));
      result.idle = await idleUse(target.pid, idleSeconds);
      // The dashboard's marching chip border and floating logo run while it
      // is shown; minimised, the pages render nothing.
      execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Corvane$', 'windowminimize'], { env });
      await sleep(2000);
      result.idleHidden = await idleUse(target.pid, idleSeconds);
    }
    return result;
  } finally {
    for (const c of procs.reverse()) try { process.kill(-c.pid, 'SIGKILL'); } catch {}
  }
}

// From `t0`, copies a new text every 25 ms until a row beyond `rowsBefore`
// is stored; answers the ms from `t0` to the change of the store file that
// brought it. What is on the clipboard when the watcher starts is not
// stored, so this is the first copy the watcher saw. The file is looked at
// every 2 ms and counted only when it changed, so the count (a sqlite3 run
// of its own) does not add to the figure.
async function firstCopyStored(env, t0, rowsBefore) {
  const store = storeFile(env);
  let seen = null;
  let changedAt = null;
  const look = () => {
    let st;
    try {
      st = fs.statSync(store, { bigint: true });
    } catch {
      return false;
    }
    const stamp = `${st.mtimeNs}/${st.size}`;
    if (stamp === seen) return false;
    changedAt = now();
    seen = stamp;
    return clipCount(store) > rowsBefore;
  };
  for (let i = 0; now() - t0 < 20000; i++) {
    const c = spawn('xclip', ['-selection', 'clipboard', '-i'], { env, stdio: ['pipe', 'ignore', 'ignore'] });
    c.stdin.end(`start-up copy ${process.pid} ${Date.now()} ${i}`);
    await new Promise((r) => c.on('exit', r));
    const next = now() + 25;
    while (now() < next) {
      if (look()) return changedAt - t0;
      await sleep(2);
    }
  }
  return null;
}

async function idleUse(pid, seconds) {
  const pids = tree(pid);
  const before = new Map(pids.map((p) => [p, threads(p)]));
  await sleep(seconds * 1000);
  const rows = [];
  for (const p of pids) {
    const after = threads(p);
    for (const [tid, a] of after) {
      const b = before.get(p)?.get(tid) ?? { ticks: 0, ns: 0, wakeups: 0 };
      rows.push({ process: commOf(p), thread: a.name, tid, ticks: a.ticks - b.ticks, ns: a.ns - b.ns,
                  wakeups: a.wakeups - b.wakeups });
    }
  }
  const hz = 100;
  return {
    seconds,
    cpuSeconds: rows.reduce((s, r) => s + r.ns, 0) / 1e9,
    tickSeconds: rows.reduce((s, r) => s + r.ticks, 0) / hz,
    threads: rows,
  };
}

const median = (a) => {
  const v = a.filter((x) => x != null).sort((x, y) => x - y);
  return v.length ? v[Math.floor(v.length / 2)] : null;
};
const fmt = (v) => (v == null ? '-' : v.toFixed(0).padStart(6));

const kStages = [
  'process entry', 'application context built', 'capture started', 'toolkit loaded', 'gtk initialised',
  'web context created', 'views created', 'windows shown', 'set-up done', 'web process spawn', 'web process seen',
  'first page request', 'page load committed', 'page load finished', 'mapped', 'painted',
  // The hidden windows' pages start once the shown one has painted.
  'first paint seen', 'hidden pages requested',
];

// Each stage at its median time after the spawn, in time order, with the
// time since the stage before.
function printMarks(title, results) {
  console.log(`\n${title}: ms after spawn (median of ${results.length / 2} starts each)`);
  for (const kind of ['program', 'floor']) {
    const rs = results.filter((r) => r.kind === kind);
    console.log(`  ${kind}:`);
    const rows = kStages.map((s) => [s, median(rs.map((r) => r.marks[s]))]).filter(([, m]) => m != null)
      .sort((a, b) => a[1] - b[1]);
    let prev = 0;
    for (const [s, m] of rows) {
      console.log(`    ${s.padEnd(26)} ${fmt(m)}  (+${(m - prev).toFixed(0)})`);
      prev = m;
    }
  }
  const p = median(results.filter((r) => r.kind === 'program').map((r) => r.marks.painted));
  const f = median(results.filter((r) => r.kind === 'floor').map((r) => r.marks.painted));
  console.log(`  first paint: program ${fmt(p).trim()} ms, floor ${fmt(f).trim()} ms, ` +
              `ratio ${(p / f).toFixed(2)} (target <= 1.2)`);
}

function printMemory(r, title) {
  console.log(`\n${title}: memory after 10 s, per process (MiB)`);
  let uss = 0, pss = 0, rss = 0;
  for (const p of r.processes) {
    if (p.rss == null) continue;
    uss += p.uss; pss += p.pss; rss += p.rss;
    console.log(`  ${p.comm.padEnd(18)} private ${(p.uss / 1024).toFixed(1).padStart(6)}  ` +
                `PSS ${(p.pss / 1024).toFixed(1).padStart(6)}  RSS ${(p.rss / 1024).toFixed(1).padStart(6)}`);
  }
  console.log(`  ${'whole tree'.padEnd(18)} private ${(uss / 1024).toFixed(1).padStart(6)}  ` +
              `PSS ${(pss / 1024).toFixed(1).padStart(6)}  RSS ${(rss / 1024).toFixed(1).padStart(6)}` +
              (title.startsWith('program') ? '  (target: private < 150)' : ''));
  return uss / 1024;
}

function printIdle(i, what) {
  console.log(`\nidle ${i.seconds} s ${what}: ${i.cpuSeconds.toFixed(3)} s CPU over the tree ` +
              `(${i.tickSeconds.toFixed(2)} s in 10 ms ticks; target < 0.05 per 60 s); busiest threads:`);
  for (const t of i.threads.filter((t) => t.wakeups > 0 || t.ns > 0)
    .sort((a, b) => b.ns - a.ns).slice(0, 15)) {
    console.log(`  ${t.process.padEnd(16)} ${t.thread.padEnd(16)} wake-ups ${String(t.wakeups).padStart(6)}  ` +
                `CPU ${(t.ns / 1e6).toFixed(1).padStart(6)} ms  (ticks ${(t.ticks / 100).toFixed(2)} s)`);
  }
}

console.log(`start-up benchmark: ${runs} runs each, load average ${load()} on ${os.cpus().length} cores`);
const warmHome = makeHome();
const homes = [warmHome];
try {
  // Fills the warm home's caches; not counted.
  await once('program', warmHome);
  if (!captureOnly) await once('floor', warmHome);
  const warm = [], cold = [], captures = { kept: [], new: [] };
  for (let i = 0; i < runs; i++) {
    for (const kind of captureOnly ? [] : ['program', 'floor']) {
      const before = load();
      const w = await once(kind, warmHome);
      warm.push({ kind, ...w });
      const home = makeHome();
      homes.push(home);
      const c = await once(kind, home);
      cold.push({ kind, ...c });
      console.log(`run ${i + 1} ${kind}: first paint warm ${fmt(w.marks.painted).trim()} ms, ` +
                  `cold ${fmt(c.marks.painted).trim()} ms (load average ${before})`);
    }
    for (const store of ['kept', 'new']) {
      const c = await once('program', warmHome, { capture: store });
      captures[store].push(c.firstCopyMs);
      console.log(`run ${i + 1}: first copy stored ${fmt(c.firstCopyMs).trim()} ms after spawn, ${store} store ` +
                  `(capture started ${fmt(c.marks['capture started']).trim()} ms; load average ${load()})`);
    }
  }
  if (runs > 0 && !captureOnly) {
    printMarks('warm', warm);
    printMarks('cold', cold);
  }
  if (runs > 0) {
    for (const store of ['kept', 'new'])
      console.log(`\nfirst copy stored, ${store} store: median ${fmt(median(captures[store])).trim()} ms after spawn ` +
                  '(target < 500)');
  }
  if (runs > 0 && !captureOnly) {
    printMemory(warm.filter((r) => r.kind === 'program').at(-1), 'program (warm)');
    printMemory(warm.filter((r) => r.kind === 'floor').at(-1), 'floor (warm)');
  }
  if (idle) {
    const r = await once('program', warmHome, { idleSeconds: 60 });
    printMemory(r, 'program before the idle minute');
    printIdle(r.idle, `with the dashboard shown, from ${kIdleFromMs / 1000} s after the start`);
    printIdle(r.idleHidden, 'with the dashboard minimised');
  }
} finally {
  for (const h of homes) fs.rmSync(h.root, { recursive: true, force: true });
}

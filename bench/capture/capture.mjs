#!/usr/bin/env node
// Capture benchmark on the real program under a private Xvfb, with xclip as
// the other application:
//  - copy-to-row latency over 200 copies 500 ms apart (median, p99),
//  - how many of 50 distinct copies 100, 50 and 20 ms apart are kept,
//  - time to store a 10 MB and a 100 MB text, the 10 MB one also while
//    another program reads the same offer, and 1920 x 1080 and 3840 x 2160
//    PNG screenshots (three of each),
//  - CPU used by the idle program (and its web processes) over 60 s.
// A copy that is never stored fails the run (exit status 1) after the report.
//
//   node bench/capture/capture.mjs [path/to/corvane] [--no-idle] [--long] [--images]
//
// --long adds 2,000 distinct copies 150 ms apart; --images measures only the
// PNG copies. The PNGs are a regular pattern (which packs into a few hundred
// KB) and a screenshot-like picture (several MB at 3840 x 2160). For each
// PNG row the program's own capture marks (CORVANE_TRACE_CAPTURE, which a
// program without them ignores) give each step's median and share of the
// time from the start of xclip to the stored row; the PNG rows run on a
// program of their own, started with the marks on.
//
// A row is seen when the store file changes and its rollback journal is gone
// (polled every 2 ms with stat, which costs far less than opening the store),
// then checked with sqlite3.
// Latency runs from the end of xclip (the copy is done) to that change.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  bareDesktop,
  clipCount,
  encodePng,
  patternPixels,
  sleep,
  sql,
  storeFile,
  waitForSetup,
  xclipCopy,
} from '../../tests/e2e/capture_helpers.js';
import { descendants } from '../../tests/e2e/harness.js';
import { screenshotPixels } from './screenshot.mjs';

const args = process.argv.slice(2);
const flags = new Set(args.filter((a) => a.startsWith('--')));
process.env.CORVANE_BIN = path.resolve(args.find((a) => !a.startsWith('--')) ?? 'build/src/corvane');
const failures = [];

const stamp = (file) => {
  try {
    const s = fs.statSync(file, { bigint: true });
    return `${s.mtimeNs}:${s.size}`;
  } catch {
    return '';
  }
};

const wallNow = () => performance.timeOrigin + performance.now();

// Copies `data` and answers the milliseconds until the store file changed
// and holds `rows` clips, or null when nothing came within `limitMs`.
// `times`, when given, gets the wall clock at xclip's start, at its end and
// when the row was seen.
async function copyToRow(env, store, data, type, rows, limitMs = 5000, times = null) {
  const before = stamp(store);
  const started = wallNow();
  await xclipCopy(env, data, type);
  const copied = performance.now();
  const end = copied + limitMs;
  while (performance.now() < end) {
    // A rollback journal still there means the insert is not committed yet:
    // counting now would only wait for its lock.
    if (stamp(store) !== before && !fs.existsSync(`${store}-journal`)) {
      const seen = wallNow();
      const ms = performance.now() - copied;
      // A file change without the row (for example a failed insert) is no row.
      if (clipCount(store) >= rows) {
        if (times) Object.assign(times, { started, copied: performance.timeOrigin + copied, seen });
        return ms;
      }
    }
    await sleep(2);
  }
  return null;
}

// The program's capture marks, read from its standard error.
function captureMarks(program) {
  const marks = [];
  let rest = '';
  program.stderr.on('data', (d) => {
    const lines = (rest + d).split('\n');
    rest = lines.pop();
    for (const line of lines) {
      const m = /^corvane-capture (\d+(?:\.\d+)?) (.+)$/.exec(line);
      if (m) marks.push({ at: Number(m[1]), step: m[2] });
    }
  });
  return marks;
}

// The steps of one copy from xclip's start to the row: "xclip" until the
// first mark after its start, then one step per mark (named by the mark,
// which tells what has just ended), then "row seen" until the bench saw it.
function copySteps(marks, times) {
  const inside = marks.filter((m) => m.at >= times.started && m.at <= times.seen);
  const steps = [];
  let at = times.started;
  for (const m of inside) {
    steps.push([steps.length ? m.step : `xclip, then ${m.step}`, m.at - at]);
    at = m.at;
  }
  steps.push(['row seen', times.seen - at]);
  return steps;
}

// Median milliseconds and share of each step over the copies of one row.
function stepShares(perCopy) {
  const byStep = new Map();
  for (const steps of perCopy)
    for (const [step, ms] of steps) byStep.set(step, [...(byStep.get(step) ?? []), ms]);
  const medians = [...byStep].map(([step, list]) => {
    const sorted = [...list].sort((a, b) => a - b);
    return [step, sorted[Math.floor(sorted.length / 2)]];
  });
  const total = medians.reduce((sum, [, ms]) => sum + ms, 0);
  return Object.fromEntries(medians.map(([step, ms]) => [step, `${ms.toFixed(1)} ms, ${((ms / total) * 100).toFixed(0)}%`]));
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];

// User and system clock ticks of one process.
function cpuTicks(pid) {
  try {
    const s = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
    return Number(f[11]) + Number(f[12]);
  } catch {
    return 0;
  }
}

function treeCpuTicks(pid) {
  const own = cpuTicks(pid);
  return { own, tree: own + descendants(pid).reduce((sum, d) => sum + cpuTicks(d.pid), 0) };
}

// Another program reading the offer as it is made (the way a second clipboard
// manager would): the copy must still be stored.
function readAlongside(env) {
  const c = spawn('xclip', ['-selection', 'clipboard', '-o'], { env, stdio: ['ignore', 'ignore', 'ignore'] });
  return new Promise((resolve) => c.on('exit', resolve));
}

// Copies `data` `times` times (each made distinct by `vary`) and answers the
// milliseconds of each, counting the ones never stored as failures.
// With `marks`, out.steps gets each step's share and out.from_xclip_start_ms
// the times from xclip's start.
async function largeCopies(env, store, name, times, make, type, limitMs, marks = null) {
  const out = [];
  const perCopy = [];
  const fromStart = [];
  for (let i = 0; i < times; i++) {
    await sleep(1200);
    const rows = clipCount(store);
    const data = make(i);
    const when = {};
    const ms = await copyToRow(env, store, data, type, rows + 1, limitMs, when);
    if (ms === null) failures.push(`${name} #${i + 1} was not stored within ${limitMs} ms`);
    out.push(ms === null ? 'not stored' : Math.round(ms));
    if (ms !== null && marks) {
      perCopy.push(copySteps(marks, when));
      fromStart.push(Math.round(when.seen - when.started));
    }
  }
  if (marks) return { after_xclip_ms: out, from_xclip_start_ms: fromStart, steps: stepShares(perCopy) };
  return out;
}

async function burst(env, store, apartMs, copies = 50) {
  await sleep(1500);
  const tag = `burst ${apartMs} ms`;
  const done = [];
  for (let i = 0; i < copies; i++) {
    const started = performance.now();
    await xclipCopy(env, `${tag} copy ${i}`);
    done.push(performance.now());
    await sleep(Math.max(0, apartMs - (performance.now() - started)));
  }
  await sleep(2500);
  // How far apart the copies really came: starting xclip takes its own time
  // on a busy machine.
  const gaps = done.slice(1).map((t, i) => t - done[i]).sort((a, b) => a - b);
  const kept = sql(store, `SELECT COUNT(DISTINCT content) AS n FROM clips WHERE content LIKE '${tag} copy %'`)[0].n;
  return { kept, median_gap_ms: Math.round(percentile(gaps, 50)) };
}

// The PNG rows, three copies each.
async function imageCopies(env, store, marks) {
  const shot = screenshotPixels(3840, 2160);
  // Each copy differs in one pixel, so none is taken for the one before.
  const shotPng = (i) => {
    const rgba = Buffer.from(shot.rgba);
    rgba[0] ^= i + 1;
    return encodePng({ ...shot, rgba });
  };
  const out = {
    png_1920x1080_ms: await largeCopies(env, store, '1920 x 1080 PNG', 3,
      (i) => encodePng(patternPixels(1920, 1080, 3 + i)), 'image/png', 30000, marks),
    png_3840x2160_ms: await largeCopies(env, store, '3840 x 2160 PNG', 3,
      (i) => encodePng(patternPixels(3840, 2160, 7 + i)), 'image/png', 30000, marks),
    screenshot_png_3840x2160_ms: await largeCopies(env, store, '3840 x 2160 screenshot PNG', 3,
      shotPng, 'image/png', 30000, marks),
  };
  out.png_bytes = {
    '1920x1080': encodePng(patternPixels(1920, 1080, 3)).length,
    '3840x2160': encodePng(patternPixels(3840, 2160, 7)).length,
    'screenshot 3840x2160': shotPng(0).length,
  };
  return out;
}

// Runs `fn` on a program of its own, on a desktop of its own; with `traced`
// the program marks its capture steps.
async function withProgram(traced, fn) {
  const desk = await bareDesktop();
  const store = storeFile(desk.env);
  try {
    const program = desk.run(traced ? { CORVANE_TRACE_CAPTURE: '1' } : {});
    const marks = captureMarks(program);
    await waitForSetup(store);
    await sleep(2000);
    await fn(desk, program, store, marks);
  } finally {
    await desk.close();
  }
}

async function main() {
  const report = { load_before: os.loadavg().map((l) => l.toFixed(2)).join(' '), cpus: os.cpus().length };
  try {
    // The marks are left out of the other rows: the lines they write cost a
    // fast burst a copy or two on a busy machine.
    if (!flags.has('--images'))
      await withProgram(false, (desk, program, store) => allRows(desk, program, store, report, clipCount(store)));
    await withProgram(true, async (desk, program, store, marks) => {
      report.large = { ...report.large, ...(await imageCopies(desk.env, store, marks)) };
    });
  } finally {
    report.load_after = os.loadavg().map((l) => l.toFixed(2)).join(' ');
  }
  console.log(JSON.stringify(report, null, 2));
  if (failures.length) {
    console.error(`CAPTURE FAILED:\n  ${failures.join('\n  ')}`);
    process.exit(1);
  }
}

async function allRows(desk, program, store, report, rows) {
  const latencies = [];
  let missed = 0;
  for (let i = 0; i < 200; i++) {
    const started = performance.now();
    const ms = await copyToRow(desk.env, store, `latency copy ${i}`, null, rows + 1);
    if (ms === null) missed++;
    else latencies.push(ms);
    rows = clipCount(store);
    await sleep(Math.max(0, 500 - (performance.now() - started)));
  }
  latencies.sort((a, b) => a - b);
  report.latency = {
    copies: 200,
    stored: latencies.length,
    missed,
    median_ms: percentile(latencies, 50)?.toFixed(1),
    p99_ms: percentile(latencies, 99)?.toFixed(1),
    min_ms: latencies[0]?.toFixed(1),
    max_ms: latencies.at(-1)?.toFixed(1),
  };

  if (missed) failures.push(`${missed} of 200 latency copies were not stored`);

  report.burst = { copies: 50 };
  for (const apart of [100, 50, 20]) report.burst[`${apart}ms_apart`] = await burst(desk.env, store, apart);
  if (report.burst['100ms_apart'].kept < 50) failures.push('copies 100 ms apart were lost');
  if (report.burst['50ms_apart'].kept < 50) failures.push('copies 50 ms apart were lost');
  if (flags.has('--long')) report.long = { copies: 2000, apart_ms: 150, kept: await burst(desk.env, store, 150, 2000) };

  const textOf = (bytes, i) =>
    `copy ${i} of ${bytes} bytes for the benchmark\n`.padEnd(64, '.').repeat(Math.ceil(bytes / 64)).slice(0, bytes);
  const ten = 10 << 20;
  report.large = {
    text_10MB_ms: await largeCopies(desk.env, store, '10 MB text', 3, (i) => textOf(ten, i), null, 30000),
    text_10MB_read_alongside_ms: [],
    text_100MB_ms: await largeCopies(desk.env, store, '100 MB text', 1, (i) => textOf(100 << 20, i), null, 60000),
  };
  for (let i = 0; i < 3; i++) {
    await sleep(1200);
    const rows = clipCount(store);
    const reading = sleep(5).then(() => readAlongside(desk.env));
    const ms = await copyToRow(desk.env, store, textOf(ten, 10 + i), null, rows + 1, 30000);
    await reading;
    if (ms === null) failures.push(`10 MB text read alongside #${i + 1} was not stored`);
    report.large.text_10MB_read_alongside_ms.push(ms === null ? 'not stored' : Math.round(ms));
  }

  if (!flags.has('--no-idle')) {
    await sleep(3000);
    const tick = 100;  // USER_HZ on Linux
    // The program runs below the harness's guard shell.
    const pid = descendants(program.pid).find((d) => d.comm === 'corvane')?.pid;
    const a = treeCpuTicks(pid);
    const t0 = performance.now();
    await sleep(60000);
    const b = treeCpuTicks(pid);
    const secs = (performance.now() - t0) / 1000;
    report.idle = {
      seconds: secs.toFixed(1),
      program_cpu_percent: (((b.own - a.own) / tick / secs) * 100).toFixed(2),
      with_web_processes_percent: (((b.tree - a.tree) / tick / secs) * 100).toFixed(2),
    };
  }
}

await main();

#!/usr/bin/env node
// Capture benchmark on the real program under a private Xvfb, with xclip as
// the other application:
//  - copy-to-row latency over 200 copies 500 ms apart (median, p99),
//  - how many of 50 copies 100 ms apart are kept,
//  - time to store a 10 MB text and a 3840 x 2160 image,
//  - CPU used by the idle program (and its web processes) over 60 s.
//
//   node bench/capture/capture.mjs [path/to/corvane]
//
// A row is seen when the store file changes (polled every 2 ms with stat,
// which costs far less than opening the store), then checked with sqlite3.
// Latency runs from the end of xclip (the copy is done) to that change.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  bareDesktop,
  clipCount,
  encodePng,
  patternPixels,
  sleep,
  storeFile,
  waitForSetup,
  xclipCopy,
} from '../../tests/e2e/capture_helpers.js';
import { descendants } from '../../tests/e2e/harness.js';

process.env.CORVANE_BIN = path.resolve(process.argv[2] ?? 'build/src/corvane');

const stamp = (file) => {
  try {
    const s = fs.statSync(file, { bigint: true });
    return `${s.mtimeNs}:${s.size}`;
  } catch {
    return '';
  }
};

// Copies `data` and answers the milliseconds until the store file changed
// and holds `rows` clips, or null when nothing came within `limitMs`.
async function copyToRow(env, store, data, type, rows, limitMs = 5000) {
  const before = stamp(store);
  await xclipCopy(env, data, type);
  const copied = performance.now();
  const end = copied + limitMs;
  while (performance.now() < end) {
    if (stamp(store) !== before) {
      const ms = performance.now() - copied;
      // A file change without the row (for example a failed insert) is no row.
      if (clipCount(store) >= rows) return ms;
    }
    await sleep(2);
  }
  return null;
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

async function main() {
  const desk = await bareDesktop();
  const store = storeFile(desk.env);
  const report = { load_before: os.loadavg().map((l) => l.toFixed(2)).join(' '), cpus: os.cpus().length };
  try {
    const program = desk.run();
    await waitForSetup(store);
    await sleep(2000);
    let rows = clipCount(store);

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

    await sleep(1200);
    const burstStart = clipCount(store);
    for (let i = 0; i < 50; i++) {
      const started = performance.now();
      await xclipCopy(desk.env, `burst copy ${i}`);
      await sleep(Math.max(0, 100 - (performance.now() - started)));
    }
    await sleep(2000);
    report.burst = { copies: 50, apart_ms: 100, kept: clipCount(store) - burstStart };

    await sleep(1200);
    rows = clipCount(store);
    const text = 'ten megabytes of text for the benchmark\n'.repeat(Math.ceil((10 << 20) / 40)).slice(0, 10 << 20);
    const textMs = await copyToRow(desk.env, store, text, null, rows + 1, 30000);
    rows = clipCount(store);
    const png = encodePng(patternPixels(3840, 2160, 7));
    const imageMs = await copyToRow(desk.env, store, png, 'image/png', rows + 1, 30000);
    report.large = {
      text_10MB_ms: textMs?.toFixed(0) ?? 'not stored',
      image_3840x2160_ms: imageMs?.toFixed(0) ?? 'not stored',
      png_bytes: png.length,
    };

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
  } finally {
    report.load_after = os.loadavg().map((l) => l.toFixed(2)).join(' ');
    await desk.close();
  }
  console.log(JSON.stringify(report, null, 2));
}

await main();

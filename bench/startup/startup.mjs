#!/usr/bin/env node
// Start-up benchmark: time from process start to the dashboard's first paint
// and the PSS of the whole process tree after 10 s idle, under a private Xvfb.
//
//   node bench/startup/startup.mjs [path/to/corvane] [runs]
//
// WebKitWebDriver starts the program (with --automation); the time counts
// from the program's own process start, the memory is the program and its
// web and network processes (the driver is not counted).
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(new URL('../../tests/e2e/package.json', import.meta.url));
const { Builder } = require('selenium-webdriver');

const binary = path.resolve(process.argv[2] ?? 'build/src/corvane');
const runs = Number(process.argv[3] ?? 3);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function until(what, check, ms = 20000) {
  const end = Date.now() + ms;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

function descendants(pid) {
  const children = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(d));
    } catch {}
  }
  const out = [pid];
  for (let i = 0; i < out.length; i++) out.push(...(children.get(out[i]) ?? []));
  return out;
}

function comm(pid) {
  try { return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); } catch { return ''; }
}

// When the process started, from its start tick and the boot time.
function processStartEpochMs(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const ticks = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
  const btime = Number(fs.readFileSync('/proc/stat', 'utf8').match(/^btime (\d+)/m)[1]);
  const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim());
  return btime * 1000 + (ticks * 1000) / hz;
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

async function once() {
  const display = 300 + (process.pid % 3000);
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-bench-'));
  const env = { ...process.env, DISPLAY: `:${display}`, NO_AT_BRIDGE: '1', HOME: root };
  for (const d of ['data', 'config', 'cache', 'runtime']) {
    fs.mkdirSync(path.join(root, d), { mode: 0o700 });
    env[`XDG_${d.toUpperCase()}_${d === 'runtime' ? 'DIR' : 'HOME'}`] = path.join(root, d);
  }
  const procs = [];
  const start = (cmd, args, extra = {}) => {
    const c = spawn(cmd, args, { env: { ...env, ...extra }, detached: true, stdio: 'ignore' });
    procs.push(c);
    return c;
  };
  try {
    start('Xvfb', [`:${display}`, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset']);
    await until('Xvfb', () => fs.existsSync(`/tmp/.X11-unix/X${display}`));
    start('openbox', []);
    await sleep(500);
    const port = await freePort();
    const driver = start('WebKitWebDriver', [`--port=${port}`]);
    await until('WebKitWebDriver', () => new Promise((resolve) => {
      const c = net.connect(port, '127.0.0.1');
      c.on('connect', () => { c.destroy(); resolve(true); });
      c.on('error', () => resolve(false));
    }));
    const session = await new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({ browserName: 'Corvane', 'webkitgtk:browserOptions': { binary, args: ['--automation'] } })
      .build();
    const pid = descendants(driver.pid).find((p) => comm(p) === path.basename(binary).slice(0, 15));
    const startedAt = processStartEpochMs(pid);
    let paintAt = null;
    await until('the dashboard\'s first paint', async () => {
      for (const h of await session.getAllWindowHandles()) {
        await session.switchTo().window(h);
        const r = await session.executeScript(`
          if (window.__CORVANE_INTERNALS__?.label !== 'main') return null;
          const p = performance.getEntriesByType('paint');
          const first = p.find((e) => e.name === 'first-contentful-paint') ?? p[0];
          return first ? performance.timeOrigin + first.startTime : null;`);
        if (r) paintAt = r;
      }
      return paintAt !== null;
    }, 15000);
    await sleep(10000);
    const tree = descendants(pid);
    const pss = pssKiB(tree);
    await Promise.race([session.quit().catch(() => {}), sleep(2000)]);
    return { firstPaintMs: paintAt ? paintAt - startedAt : null, pssMiB: pss / 1024, processes: tree.length };
  } finally {
    for (const c of procs.reverse()) try { process.kill(-c.pid, 'SIGKILL'); } catch {}
    fs.rmSync(root, { recursive: true, force: true });
  }
}

const results = [];
for (let i = 0; i < runs; i++) {
  const r = await once();
  results.push(r);
  console.log(`run ${i + 1}: first paint ${r.firstPaintMs?.toFixed(0) ?? 'n/a'} ms, ` +
              `PSS ${r.pssMiB.toFixed(1)} MiB over ${r.processes} processes`);
}
const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];
console.log(`median: first paint ${median(results.map((r) => r.firstPaintMs ?? Infinity)).toFixed(0)} ms ` +
            `(target < 1000), PSS ${median(results.map((r) => r.pssMiB)).toFixed(1)} MiB (target < 350)`);
process.exit(0);

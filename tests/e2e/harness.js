// Runs the real program headless: its own Xvfb (-noreset) and openbox,
// temporary XDG folders, WebKitWebDriver, and a selenium session.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { Builder } from 'selenium-webdriver';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A deadline that does not keep the process alive by itself.
const deadline = (ms) => new Promise((r) => setTimeout(r, ms).unref());

async function waitFor(what, check, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// A display number nobody uses, derived from our process id.
function freeDisplay() {
  for (let i = 0; i < 400; i++) {
    const n = 200 + ((process.pid + i * 7) % 5000);
    if (!fs.existsSync(`/tmp/.X${n}-lock`) && !fs.existsSync(`/tmp/.X11-unix/X${n}`)) return n;
  }
  throw new Error('no free display');
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.unref();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

function portOpen(port) {
  return new Promise((resolve) => {
    const c = net.connect(port, '127.0.0.1');
    c.on('connect', () => { c.destroy(); resolve(true); });
    c.on('error', () => resolve(false));
  });
}

// The whole process group: the driver's program and its web processes too,
// also when the group's leader has already gone.
function kill(child, signal = 'SIGTERM') {
  if (!child) return;
  try { process.kill(-child.pid, signal); } catch {}
}

// Processes below `pid`, with their command names.
export function descendants(pid) {
  const children = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const comm = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push({ pid: Number(d), comm });
    } catch {}
  }
  const out = [];
  for (const queue = [pid]; queue.length;) {
    for (const c of children.get(queue.shift()) ?? []) {
      out.push(c);
      queue.push(c.pid);
    }
  }
  return out;
}

const GUARD = 'exec 3<&0; "$@" <&- & child=$!; ' +
  '(cat <&3 >/dev/null; kill -9 -- -$$ 2>/dev/null) & wait $child';

// Every process group started, so an interrupted run still cleans up.
const started = new Set();
const killAll = () => { for (const c of started) kill(c, 'SIGKILL'); };
process.on('exit', killAll);
for (const sig of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(sig, () => { killAll(); process.exit(128 + os.constants.signals[sig]); });
}

// A private desktop: Xvfb (-noreset), openbox and temporary XDG folders.
// `start` runs a program there; `close()` ends everything it started.
export async function startDesktop() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-e2e-'));
  const dirs = {};
  for (const d of ['data', 'config', 'cache', 'runtime', 'home']) {
    dirs[d] = path.join(root, d);
    fs.mkdirSync(dirs[d], { mode: 0o700 });
  }
  const display = freeDisplay();
  const env = {
    ...process.env,
    DISPLAY: `:${display}`,
    HOME: dirs.home,
    XDG_DATA_HOME: dirs.data,
    XDG_CONFIG_HOME: dirs.config,
    XDG_CACHE_HOME: dirs.cache,
    XDG_RUNTIME_DIR: dirs.runtime,
    NO_AT_BRIDGE: '1',
  };
  const children = [];
  const start = (cmd, args) => {
    // In a process group of its own that dies with this process: when our
    // end of the stdin pipe closes (also on SIGKILL) the group is killed.
    const c = spawn('bash', ['-c', GUARD, 'guard', cmd, ...args],
      { env, detached: true, stdio: ['pipe', 'ignore', 'pipe'] });
    c.stderrText = '';
    c.stderr.on('data', (d) => { c.stderrText = (c.stderrText + d).slice(-20000); });
    children.push(c);
    started.add(c);
    return c;
  };
  const close = async () => {
    for (const c of children.reverse()) kill(c);
    await sleep(200);
    for (const c of children) kill(c, 'SIGKILL');
    fs.rmSync(root, { recursive: true, force: true });
  };
  try {
    start('Xvfb', [`:${display}`, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset']);
    await waitFor('Xvfb', () => fs.existsSync(`/tmp/.X11-unix/X${display}`));
    start('openbox', []);
    await waitFor('openbox', () => {
      try {
        return execFileSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env }).includes('window id');
      } catch { return false; }
    });
  } catch (e) {
    await close();
    throw e;
  }
  return { env, display, start, close, sleep, waitFor };
}

export function programBinary() {
  const binary = process.env.CORVANE_BIN;
  if (!binary || !fs.existsSync(binary)) throw new Error('CORVANE_BIN must name the built program');
  return binary;
}

// The program on a private desktop, driven through a WebDriver session;
// `close()` tears it all down, also after failures.
export async function startProgram() {
  const binary = programBinary();
  const desktop = await startDesktop();
  let session = null;
  const close = async () => {
    if (session) {
      await Promise.race([session.quit().catch(() => {}), deadline(3000)]);
      session = null;
    }
    await desktop.close();
  };
  try {
    const port = await freePort();
    const driver = desktop.start('WebKitWebDriver', [`--port=${port}`]);
    await waitFor('WebKitWebDriver', () => portOpen(port));
    session = await Promise.race([
      new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName: 'Corvane',
          'webkitgtk:browserOptions': { binary, args: ['--automation'] },
        })
        .build(),
      deadline(30000).then(() => { throw new Error('session start timed out: ' + driver.stderrText); }),
    ]);
    await session.manage().setTimeouts({ script: 10000, pageLoad: 15000 });
  } catch (e) {
    await close();
    throw e;
  }
  return { ...desktop, session, close };
}

// Calls a command through the bridge in the current window.
export async function invoke(session, cmd, args = {}) {
  return session.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.webkit.messageHandlers.corvane.postMessage({ cmd: arguments[0], args: arguments[1] })
       .then((v) => done({ ok: true, value: v }), (e) => done({ ok: false, error: e.message }));`,
    cmd,
    args,
  );
}

// Window handles by label, read from each page.
export async function handlesByLabel(session) {
  const out = {};
  await waitFor('four windows', async () => (await session.getAllWindowHandles()).length >= 4);
  for (const h of await session.getAllWindowHandles()) {
    await session.switchTo().window(h);
    await waitFor('page label', async () =>
      session.executeScript('return !!(window.__CORVANE_INTERNALS__ && window.__CORVANE_INTERNALS__.label)'));
    out[await session.executeScript('return window.__CORVANE_INTERNALS__.label')] = h;
  }
  return out;
}

export function xwindows(env) {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '.*'], { env })
      .toString().trim().split('\n').filter(Boolean);
  } catch { return []; }
}

// One program for a whole test file: `t.p` is the running program, `t.use(label)`
// switches the session to that window.
export function programPerFile() {
  const t = { p: null, handles: null };
  t.use = (label) => t.p.session.switchTo().window(t.handles[label]);
  before(async () => {
    t.p = await startProgram();
    t.handles = await handlesByLabel(t.p.session);
  });
  after(async () => { if (t.p) await t.p.close(); });
  return t;
}

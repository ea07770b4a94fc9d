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

// Deadlines are generous: a busy machine may take many seconds for a step.
export async function waitFor(what, check, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// Every process a test starts carries this run's tag in its environment, so
// the suite's last test can tell what this run left behind.
export const RUN_TAG = process.env.CORVANE_TEST_RUN || `corvane-e2e-${process.pid}`;

// A session bus that knows no services of this machine: nothing is started
// on it by activation (no accessibility bus, no portals).
export function writeBusConfig(root) {
  const file = path.join(root, 'bus.conf');
  fs.writeFileSync(file, `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=${root}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
`);
  return file;
}

// The first line a child prints (Xvfb's display, the bus's address), or the
// first one that `wanted` accepts.
function firstLine(child, what, timeoutMs = 60000, wanted = () => true) {
  return Promise.race([
    new Promise((resolve, reject) => {
      let out = '';
      child.stdout.on('data', (d) => {
        out += d;
        for (let end; (end = out.indexOf('\n')) >= 0; out = out.slice(end + 1)) {
          const line = out.slice(0, end).trim();
          if (wanted(line)) return resolve(line);
        }
      });
      child.on('exit', () => reject(new Error(`${what} did not start: ${child.stderrText}`)));
    }),
    deadline(timeoutMs).then(() => { throw new Error(`${what} did not start in time`); }),
  ]);
}

export function freePort() {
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

export function portOpen(port) {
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

function groupAlive(child) {
  try {
    process.kill(-child.pid, 0);
    return true;
  } catch {
    return false;
  }
}

// Asks each group to end, then kills what is still there; comes back once
// every group has gone, so nothing outlives the test that started it.
async function endGroups(children) {
  for (const c of children) kill(c);
  const end = Date.now() + 5000;
  while (children.some(groupAlive) && Date.now() < end) await sleep(50);
  for (const c of children) kill(c, 'SIGKILL');
  const hardEnd = Date.now() + 10000;
  while (children.some(groupAlive) && Date.now() < hardEnd) await sleep(50);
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

// A private desktop: its own session bus, Xvfb on a display the server picks
// (-displayfd, -noreset), openbox, a tray that shows nothing (unless
// `notificationArea` is false: a session without one) and temporary XDG
// folders. `start` runs a program there; `close()` ends everything it started;
// `stopTrayStandIn()` ends the tray, for a test that starts a real one.
export async function startDesktop({ notificationArea = true } = {}) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-e2e-'));
  const dirs = {};
  for (const d of ['data', 'config', 'cache', 'runtime', 'home']) {
    dirs[d] = path.join(root, d);
    fs.mkdirSync(dirs[d], { mode: 0o700 });
  }
  const env = {
    ...process.env,
    CORVANE_TEST_RUN: RUN_TAG,
    HOME: dirs.home,
    XDG_DATA_HOME: dirs.data,
    XDG_CONFIG_HOME: dirs.config,
    XDG_CACHE_HOME: dirs.cache,
    XDG_RUNTIME_DIR: dirs.runtime,
    // The accessibility bus is not under test here.
    NO_AT_BRIDGE: '1',
    GTK_A11Y: 'none',
  };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const children = [];
  const start = (cmd, args, { stdout = 'ignore' } = {}) => {
    // In a process group of its own that dies with this process: when our
    // end of the stdin pipe closes (also on SIGKILL) the group is killed.
    const c = spawn('bash', ['-c', GUARD, 'guard', cmd, ...args],
      { env, detached: true, stdio: ['pipe', stdout, 'pipe'] });
    c.stderrText = '';
    c.stderr.on('data', (d) => { c.stderrText = (c.stderrText + d).slice(-20000); });
    children.push(c);
    started.add(c);
    return c;
  };
  const close = async () => {
    await endGroups(children.reverse());
    for (const c of children) started.delete(c);
    fs.rmSync(root, { recursive: true, force: true });
  };
  let display = null;
  let trayStandIn = null;
  const stopTrayStandIn = async () => {
    if (trayStandIn) await endGroups([trayStandIn]);
    trayStandIn = null;
  };
  try {
    const bus = start('dbus-daemon', ['--nofork', '--print-address=1', `--config-file=${writeBusConfig(root)}`],
      { stdout: 'pipe' });
    env.DBUS_SESSION_BUS_ADDRESS = await firstLine(bus, 'dbus-daemon');
    bus.stdout.resume();
    const xvfb = start('Xvfb', ['-displayfd', '1', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset'],
      { stdout: 'pipe' });
    display = await firstLine(xvfb, 'Xvfb');
    xvfb.stdout.resume();
    env.DISPLAY = `:${display}`;
    // Openbox runs its start-up command once it has managed the windows
    // already there; a window mapped while it was still starting can be left
    // unmanaged for good, so nothing starts before that.
    const wm = start('openbox', ['--sm-disable', '--startup', 'echo openbox-started'], { stdout: 'pipe' });
    await firstLine(wm, 'openbox', 60000, (line) => line === 'openbox-started');
    wm.stdout.resume();
    if (notificationArea) {
      const tool = path.join(path.dirname(process.env.CORVANE_BIN ?? ''), 'corvane_tray_stand_in');
      trayStandIn = start(tool, [], { stdout: 'pipe' });
      await firstLine(trayStandIn, 'the tray stand-in', 60000, (line) => line === 'ready');
      trayStandIn.stdout.resume();
    }
  } catch (e) {
    await close();
    throw e;
  }
  return { env, display, root, start, close, sleep, waitFor, stopTrayStandIn };
}

export function programBinary() {
  const binary = process.env.CORVANE_BIN;
  if (!binary || !fs.existsSync(binary)) throw new Error('CORVANE_BIN must name the built program');
  return binary;
}

// A page drawn without GL compositing answers a screenshot with its next
// frame, and a page at rest draws none: while one is taken, a pixel in the
// window's corner changes (invisibly) every 50 ms so that a frame comes.
const NUDGE_START = `if (!window.__shotNudge) {
  const dot = document.createElement('div');
  for (const [k, v] of [['position', 'fixed'], ['left', '0'], ['top', '0'], ['width', '1px'], ['height', '1px'], ['pointer-events', 'none'], ['z-index', '2147483647']])
    dot.style.setProperty(k, v);
  document.documentElement.appendChild(dot);
  let odd = false;
  const timer = setInterval(() => { odd = !odd; dot.style.setProperty('background', odd ? 'rgba(0, 0, 0, 0.01)' : 'transparent'); }, 50);
  window.__shotNudge = () => { clearInterval(timer); dot.remove(); window.__shotNudge = null; };
}`;
function keepFramesDuringScreenshots(session) {
  const take = session.takeScreenshot.bind(session);
  session.takeScreenshot = async () => {
    await session.executeScript(NUDGE_START);
    try {
      return await take();
    } finally {
      await session.executeScript('window.__shotNudge?.()').catch(() => {});
    }
  };
}

// The program on a private desktop, driven through a WebDriver session that
// has every window's page loaded before the first script runs; `handles`
// maps window labels to session handles. `beforeStart(desktop)` prepares the
// desktop before the program starts (a keyboard layout ...). `close()` tears
// it all down, also after failures.
export async function startProgram({ beforeStart } = {}) {
  const binary = programBinary();
  const desktop = await startDesktop();
  if (beforeStart) {
    try {
      await beforeStart(desktop);
    } catch (e) {
      await desktop.close();
      throw e;
    }
  }
  let session = null;
  const close = async () => {
    if (session) {
      await Promise.race([session.quit().catch(() => {}), deadline(10000)]);
      session = null;
    }
    await desktop.close();
  };
  let driver;
  let handles;
  try {
    const port = await freePort();
    driver = desktop.start('WebKitWebDriver', [`--port=${port}`]);
    await waitFor('WebKitWebDriver', () => portOpen(port), 60000);
    session = await Promise.race([
      new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName: 'Corvane',
          'webkitgtk:browserOptions': { binary, args: ['--automation'] },
        })
        .build(),
      deadline(120000).then(() => { throw new Error('session start timed out: ' + driver.stderrText); }),
    ]);
    await session.manage().setTimeouts({ script: 60000, pageLoad: 60000 });
    keepFramesDuringScreenshots(session);
    handles = await loadedPages(session);
  } catch (e) {
    await close();
    throw e;
  }
  return { ...desktop, driver, session, handles, close };
}

// The label of the current window once its page has started, else null. A
// page has started once its route has drawn (beside the boot script and
// the router's announcer), or, for the popup (it draws
// nothing before its first open), once it has set the open hook the program
// calls. Until then a script may be lost: the hidden windows load their pages
// a moment after the first one, and on a first start the dashboard and popup
// reload themselves once before they draw.
export async function startedLabel(session) {
  try {
    return await session.executeScript(`return location.protocol === 'corvane:' &&
      document.readyState === 'complete' &&
      (typeof window.__corvaneOpen === 'function' ||
       document.querySelector('body > div > :not(script, #svelte-announcer)') !== null) &&
      window.__CORVANE_INTERNALS__?.label || null`);
  } catch {
    return null;  // the page went away under the script: it is loading
  }
}

// Waits until each of the four windows has started its own page, then
// answers the session's handles by window label.
export async function loadedPages(session) {
  await waitFor('four windows', async () => (await session.getAllWindowHandles()).length >= 4, 60000);
  const out = {};
  for (const h of await session.getAllWindowHandles()) {
    await session.switchTo().window(h);
    let label = null;
    await waitFor(`the page of window ${h}`, async () => (label = await startedLabel(session)) !== null, 60000);
    out[label] = h;
  }
  return out;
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

export function xwindows(env) {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '.*'], { env })
      .toString().trim().split('\n').filter(Boolean);
  } catch { return []; }
}

// One program for a whole test file (started with startProgram's `options`):
// `t.p` is the running program, `t.use(label)` switches the session to that
// window.
export function programPerFile(options) {
  const t = { p: null, handles: null };
  t.use = (label) => t.p.session.switchTo().window(t.handles[label]);
  before(async () => {
    t.p = await startProgram(options);
    t.handles = t.p.handles;
  });
  after(async () => { if (t.p) await t.p.close(); });
  return t;
}

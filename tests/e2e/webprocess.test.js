import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { Builder } from 'selenium-webdriver';
import { descendants, freePort, invoke, loadedPages, portOpen, programBinary, startDesktop } from './harness.js';
import { activeWindow, key, windowId } from './desktop.js';

let desktop;
after(async () => { if (desktop) await desktop.close(); });

const webProcesses = (pid) => descendants(pid).filter((c) => c.comm.startsWith('WebKitWebProces'));
const LABELS = ['main', 'popup', 'settings', 'control'];
const threadNames = (pid) => {
  try {
    return fs.readdirSync(`/proc/${pid}/task`).map((t) => fs.readFileSync(`/proc/${pid}/task/${t}/comm`, 'utf8').trim());
  } catch {
    return [];
  }
};

// How many times each window has finished loading a page, from the
// program's trace lines ("corvane-startup <ms> page loaded <label>").
function countLoads(program) {
  const counts = Object.fromEntries(LABELS.map((l) => [l, 0]));
  let rest = '';
  program.stderr.on('data', (d) => {
    const lines = (rest + d).split('\n');
    rest = lines.pop();
    for (const line of lines) {
      const m = /^corvane-startup [\d.]+ page loaded (\w+)$/.exec(line);
      if (m && m[1] in counts) counts[m[1]]++;
    }
  });
  return () => ({ ...counts });
}

test('all four windows share one web process, which comes back after a crash', async () => {
  desktop = await startDesktop();
  desktop.env.CORVANE_TRACE_STARTUP = '1';
  const program = desktop.start(programBinary(), []);
  const loads = countLoads(program);
  // The hidden windows load their pages a moment after the dashboard's.
  await desktop.waitFor('every window\'s page', () => LABELS.every((l) => loads()[l] >= 1), 60000);
  const before = webProcesses(program.pid);
  assert.equal(before.length, 1, JSON.stringify(descendants(program.pid)));
  // The engine's memory monitor, a thread that reads the system's memory
  // every five seconds for the life of the program, is not started.
  const ui = [{ pid: program.pid }, ...descendants(program.pid)].find((p) => threadNames(p.pid).includes('clip-watcher'));
  assert.ok(ui, JSON.stringify(descendants(program.pid)));
  assert.ok(!threadNames(ui.pid).includes('PressureMonitor'), threadNames(ui.pid).join(', '));

  // Each window loads again (the dashboard may also have reloaded itself
  // once on this first start): count from here.
  const loadedBefore = loads();
  process.kill(before[0].pid, 'SIGKILL');
  await desktop.waitFor('every window\'s page loaded again', () =>
    LABELS.every((l) => loads()[l] > loadedBefore[l]), 60000);
  assert.equal(program.exitCode, null, program.stderrText);
  const now = webProcesses(program.pid);
  assert.equal(now.length, 1, JSON.stringify(descendants(program.pid)));
  assert.notEqual(now[0].pid, before[0].pid);
});

// The program started with its inspector on loopback and a driver attached
// to it: a crash of the web process ends a driver session, and a new one
// attaches to the same program.
async function attachedProgram() {
  const desk = await startDesktop();
  const [inspector, port] = [await freePort(), await freePort()];
  desk.env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${inspector}`;
  const program = desk.start(programBinary(), ['--automation']);
  await desk.waitFor('the inspector', () => portOpen(inspector), 60000);
  desk.start('WebKitWebDriver', [`--port=${port}`, `--target=127.0.0.1:${inspector}`]);
  await desk.waitFor('WebKitWebDriver', () => portOpen(port), 60000);
  const p = { ...desk, program, session: null, handles: null };
  // The driver lets a session go once it has seen its page crash; until
  // then it refuses a second one.
  p.attach = async () => {
    const old = p.session;
    if (old) {
      await desk.waitFor('the crashed session let go', () =>
        old.executeScript('return 1').then(() => false, () => true), 60000);
    }
    p.session = await new Builder().usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({ browserName: 'Corvane' }).build();
    p.handles = await loadedPages(p.session);
  };
  await p.attach();
  return p;
}

// What each window's page shows, by label: its route, or null while loading.
const ROUTES = { main: '/', popup: '/popup', settings: '/settings', control: '/control' };
async function shownRoutes(p) {
  const out = {};
  for (const label of LABELS) {
    await p.session.switchTo().window(p.handles[label]);
    out[label] = await p.session.executeScript('return location.pathname').catch(() => null);
  }
  return out;
}

async function visible(p, label) {
  await p.session.switchTo().window(p.handles.main);
  return (await invoke(p.session, 'plugin:window|is_visible', { label })).value;
}

async function popupShortcut(p, shown) {
  key(p.env, 'ctrl+shift+b');
  await p.waitFor(`popup ${shown ? 'shown' : 'hidden'}`, async () => (await visible(p, 'popup')) === shown);
  await p.sleep(300);  // past the shortcut's debounce
}

// The popup as the user meets it: open, on its own page, and closed by Escape.
async function popupOpensAndCloses(p, what) {
  await p.session.switchTo().window(p.handles.popup);
  await p.waitFor(`the popup page open (${what})`, () => p.session.executeScript(
    `return location.pathname === '/popup' && !!document.querySelector('.shell.show')`), 30000);
  const popupId = windowId(p.env, 'Corvane Popup');
  await p.waitFor(`popup focused (${what})`, async () => activeWindow(p.env) === popupId);
  key(p.env, 'Escape');
  await p.waitFor(`popup closed by Escape (${what})`, async () => (await visible(p, 'popup')) === false);
  await p.sleep(300);
}

test('after a crash each window shows its own page again, shown or hidden', async () => {
  const p = await attachedProgram();
  try {
    for (const shown of [[], ['settings', 'popup']]) {
      const what = `with ${shown.join(' and ') || 'only the dashboard'} shown`;
      if (shown.includes('settings')) {
        await p.session.switchTo().window(p.handles.main);
        assert.deepEqual(await invoke(p.session, 'show_settings_window'), { ok: true, value: null });
        await p.waitFor('settings shown', async () => (await visible(p, 'settings')) === true);
      }
      // Last, so that it keeps the focus (it closes when it loses it).
      if (shown.includes('popup')) await popupShortcut(p, true);
      const [old] = webProcesses(p.program.pid);
      assert.ok(old, JSON.stringify(descendants(p.program.pid)));
      process.kill(old.pid, 'SIGKILL');
      await p.waitFor('a new web process', () =>
        webProcesses(p.program.pid).some((w) => w.pid !== old.pid), 60000);
      await p.attach();
      let routes = {};
      await p.waitFor('every window on its own page', async () =>
        JSON.stringify(routes = await shownRoutes(p)) === JSON.stringify(ROUTES), 60000)
        .catch((e) => assert.fail(`${what}: ${JSON.stringify(routes)} (${e.message})`));
      for (const label of ['main', ...shown]) assert.equal(await visible(p, label), true, `${label} ${what}`);
      // A popup shown through the crash is open again; the next open works too.
      if (shown.includes('popup')) await popupOpensAndCloses(p, `${what}, at the crash`);
      await popupShortcut(p, true);
      await popupOpensAndCloses(p, `${what}, opened afterwards`);
    }
  } finally {
    await Promise.race([p.session?.quit().catch(() => {}), p.sleep(10000)]);
    await p.close();
  }
});

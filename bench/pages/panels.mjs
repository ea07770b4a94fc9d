#!/usr/bin/env node
// Control panel, settings window and notch page benchmark (not a test): the
// real program on a private desktop with 10,000 clips stored, driven through
// WebKitWebDriver. Times are performance.now() in the page, from the action
// to the first paint after the awaited state shows (a mutation observer sees
// the state, then the frame after it is drawn).
//
//   node bench/pages/panels.mjs [runs]      (CORVANE_BIN defaults to build/src/corvane)
//
// Prints one line per figure with the machine's load beside it.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { descendants, invoke, startProgram } from '../../tests/e2e/harness.js';
import { sql, storeFile, waitForSetup } from '../../tests/e2e/capture_helpers.js';

const runs = Number(process.argv[2] ?? 30);
// BENCH_DEBUG=1 prints when each command of an open was sent and answered.
const debug = process.env.BENCH_DEBUG;
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
process.env.CORVANE_BIN ??= path.join(root, 'build/src/corvane');

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.ceil(q * s.length) - 1)];
  return { median: +at(0.5).toFixed(1), p95: +at(0.95).toFixed(1), max: +s[s.length - 1].toFixed(1), n: s.length };
};
const load = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const line = (what, value, target) =>
  console.log(`${what.padEnd(40)} ${JSON.stringify(value)}  target ${target}  (load ${load()}, ${os.cpus().length} cores)`);

// In every window used: a recorder of the commands sent and answered, and
// `__bench.time(start, condition)`, which answers the time from `start()`
// to the paint after `condition()` first holds (-1 after 10 s).
const INSTALL = `
  if (!window.__bench) {
    const handler = window.webkit.messageHandlers.corvane;
    const post = handler.postMessage.bind(handler);
    const bench = (window.__bench = { sent: [], answered: [] });
    handler.postMessage = (m) => {
      bench.sent.push(m.cmd);
      (bench.log ??= []).push(['>' + m.cmd, performance.now()]);
      const answer = post(m);
      const note = () => {
        bench.answered.push(m.cmd);
        bench.log.push(['<' + m.cmd, performance.now()]);
        bench.check?.();
      };
      answer.then(note, note);
      return answer;
    };
    bench.time = (start, condition, paint = true) => new Promise((resolve) => {
      let t0 = 0;
      let over = false;
      const finish = (ms) => {
        if (over) return;
        over = true;
        bench.check = null;
        observer.disconnect();
        clearTimeout(limit);
        resolve(ms);
      };
      let seen = false;
      const check = () => {
        if (over || seen || !condition()) return;
        seen = true;
        observer.disconnect();
        if (!paint) return finish(performance.now() - t0);
        requestAnimationFrame(() => setTimeout(() => finish(performance.now() - t0)));
      };
      const observer = new MutationObserver(check);
      observer.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
      const limit = setTimeout(() => finish(-1), 10000);
      bench.sent = [];
      bench.answered = [];
      bench.log = [];
      t0 = performance.now();
      bench.t0 = t0;
      // Conditions are checked on every change of the page and every answer.
      bench.check = check;
      start();
    });
  }`;
const timed = (startBody, conditionBody, paint = true) => `
  const done = arguments[arguments.length - 1];
  const args = [...arguments].slice(0, -1);
  const post = (cmd, a = {}) => window.webkit.messageHandlers.corvane.postMessage({ cmd, args: a });
  window.__bench.time(() => { ${startBody} }, () => { ${conditionBody} }, ${paint}).then(done);`;

const ITEM_TEXTS = `[...document.querySelectorAll('[role^=menuitem]')].map((b) => b.textContent.replace(/\\s+/g, ' ').trim())`;

const webPid = () => descendants(process.pid).find((c) => c.comm.startsWith('WebKitWebProces'))?.pid ?? null;
// CPU time (ms) of every web process and its threads (software drawing runs there).
const webCpuMs = () => descendants(process.pid).filter((c) => c.comm.startsWith('WebKitWebProces')).reduce((sum, c) => {
  try {
    const f = fs.readFileSync(`/proc/${c.pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return sum + ((Number(f[11]) + Number(f[12])) * 1000) / 100;
  } catch {
    return sum;
  }
}, 0);
// Waits (at most 30 s) until the web processes use under a fifth of a core:
// drawing left over from earlier steps finishes before a frame is timed.
const settled = async () => {
  const start = Date.now();
  for (;;) {
    const before = webCpuMs();
    await new Promise((r) => setTimeout(r, 500));
    const share = (webCpuMs() - before) / 500;
    if (share < 0.2 || Date.now() - start > 30000) {
      if (debug) console.log(`settled after ${Date.now() - start} ms (last share ${share.toFixed(2)} of a core)`);
      return;
    }
  }
};
const rollupKiB = (pid, field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]);
const pssKiB = (pid) => rollupKiB(pid, 'Pss');

const p = await startProgram();
try {
  const file = storeFile(p.env);
  await waitForSetup(file);
  sql(file, `WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 10000)
    INSERT INTO clips (content, category, created_at)
    SELECT 'bench clip ' || i || ' ' || hex(randomblob(100)), 'text', datetime('now', printf('-%d seconds', i)) FROM k;`);
  const use = async (label) => {
    await p.session.switchTo().window(p.handles[label]);
    await p.session.executeScript(INSTALL);
  };
  const page = (script, ...args) => p.session.executeScript(script, ...args);
  const pageAsync = (script, ...args) => p.session.executeAsyncScript(script, ...args);
  const hidden = async (label) => {
    await p.waitFor(`${label} hidden`, async () =>
      (await invoke(p.session, 'plugin:window|is_visible', { label })).value === false);
  };

  // control-open (the panel hidden before each, as after a click away) to the
  // panel painted with a count that changed meanwhile and every load step answered.
  await use('control');
  const open = [];
  const fits = [];
  for (let i = 0; i < runs + 3; i++) {
    await invoke(p.session, 'plugin:window|hide', { label: 'control' });
    await hidden('control');
    sql(file, `INSERT INTO clips (content, category, created_at) VALUES ('open ${i}', 'text', datetime('now'))`);
    const total = sql(file, 'SELECT count(*) AS n FROM clips')[0].n;
    const ms = await pageAsync(timed(
      "post('plugin:event|emit', { event: 'control-open', payload: null });",
      `return ${ITEM_TEXTS}.includes('Clear Clipboard History ' + args[0]) &&
         window.__bench.answered.includes('get_available_update');`), total);
    if (ms < 0) {
      const why = await page(`return [document.visibilityState, document.hasFocus(), ${ITEM_TEXTS}, window.__bench.answered]`);
      throw new Error('the panel did not show its state: ' + JSON.stringify(why));
    }
    if (debug) console.log(ms.toFixed(0), JSON.stringify(await page('return window.__bench.log.map(([c, t]) => c + " " + (t - window.__bench.t0).toFixed(0))')));
    await pageAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));');
    if (i >= 3) {
      open.push(ms);
      fits.push(await page("return window.__bench.sent.filter((c) => c === 'fit_control_height').length"));
    }
  }
  line('control-open to painted state (ms)', stats(open), 'median <= 40, p95 <= 80');
  line('fit_control_height per open', { min: Math.min(...fits), max: Math.max(...fits) }, '<= 1');

  // 200 opens, each waited for; the web process's PSS before, after and after
  // 200 more. The page runs them itself, 20 to a script: every WebDriver
  // script leaves some 20 KB of garbage in the page's heap (a WebDriver hide,
  // visibility polls and the timed open were about 90 KB an open, as much as
  // the open itself), and garbage counts until the engine collects. The same
  // loop without the open then gives the loop's own share.
  const pid = webPid();
  const OPENS = `
    const done = arguments[arguments.length - 1];
    const [count, open] = arguments;
    const post = (cmd, a = {}) => window.webkit.messageHandlers.corvane.postMessage({ cmd, args: a });
    const pause = () => new Promise((r) => setTimeout(r, 20));
    (async () => {
      for (let i = 0; i < count; i++) {
        await post('plugin:window|hide', { label: 'control' });
        while ((await post('plugin:window|is_visible', { label: 'control' })) !== false) await pause();
        const ms = await window.__bench.time(
          () => (open ? post('plugin:event|emit', { event: 'control-open', payload: null }) : post('get_universal_paste')),
          () => window.__bench.answered.includes(open ? 'get_available_update' : 'get_universal_paste'), false);
        if (ms < 0) return done(false);
      }
      done(true);
    })();`;
  const opens = async (n, open = true) => {
    for (let i = 0; i < n; i += 20) if (!(await pageAsync(OPENS, Math.min(20, n - i), open))) throw new Error('an open did not finish');
  };
  // PSS includes a share of library pages that moves with other processes
  // mapping the same libraries; the anonymous memory is the process's own.
  const pss = [];
  const anon = [];
  const sample = async () => {
    await p.sleep(1000);
    pss.push(pssKiB(pid));
    anon.push(rollupKiB(pid, 'Anonymous'));
  };
  await opens(20);
  await sample();
  for (let round = 0; round < 2; round++) {
    await opens(200);
    await sample();
  }
  await opens(200, false);
  await sample();
  const growth = (xs) => ({ first: xs[1] - xs[0], second: xs[2] - xs[1], withoutOpens: xs[3] - xs[2], at: xs });
  line('web process PSS growth, 200 opens (KiB)', growth(pss), 'first <= 5120');
  line('  of it anonymous (KiB)', growth(anon), '(the process\'s own)');
  await invoke(p.session, 'plugin:window|hide', { label: 'control' });

  // show_settings_window (the window hidden before each) to the page refreshed,
  // a space label stored meanwhile shown, and painted.
  await use('settings');
  await page("localStorage.setItem('corvane.v2_settings_tour_completed', 'true')");
  await page("[...document.querySelectorAll('[role=tab]')].find((b) => b.textContent === 'Spaces').click()");
  const settings = [];
  for (let i = 0; i < runs + 3; i++) {
    await invoke(p.session, 'plugin:window|hide', { label: 'settings' });
    await hidden('settings');
    await page(`localStorage.setItem('corvane.customCategories',
      JSON.stringify([{ id: 'custom-1', label: 'run ' + arguments[0], dot: '#4a90d9' }]));`, i);
    const ms = await pageAsync(timed(
      "post('show_settings_window');",
      `return [...document.querySelectorAll('[role=tabpanel] li')].some((e) => e.textContent.includes('run ' + args[0]));`), i);
    if (ms < 0) throw new Error('the settings page did not refresh');
    if (i >= 3) settings.push(ms);
  }
  line('show_settings_window to painted (ms)', stats(settings), 'median <= 50');

  // The Spaces tab with 200 custom spaces: the tab click to its rows painted.
  await page(`localStorage.setItem('corvane.customCategories', JSON.stringify(
    Array.from({ length: 200 }, (_, i) => ({ id: 'custom-' + (i + 1), label: 'Space ' + (i + 1), dot: '#4a90d9' }))));`);
  await invoke(p.session, 'plugin:event|emit', { event: 'settings-changed', payload: { kind: 'categories' } });
  const tab = (name) => `[...document.querySelectorAll('[role=tab]')].find((b) => b.textContent === '${name}').click();`;
  const spaces = [];
  for (let i = 0; i < runs; i++) {
    await page(tab('General'));
    await pageAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));');
    const ms = await pageAsync(timed(tab('Spaces'),
      "return !!document.querySelector('[aria-label=\"Rename Space 1\"]');"));
    if (ms < 0) throw new Error('the Spaces tab did not show');
    spaces.push(ms);
  }
  line('Spaces tab with 200 spaces (ms)', stats(spaces), '<= 50');

  // A 2 s drag in the colour picker: frame times and storage writes. The
  // drag starts once the picker has opened and the drawing its opening
  // caused (the first use of its shapes included) is done, as a hand would.
  // Twice: the first drag in a process also pays for the first drawing of
  // the picker's shapes.
  for (const which of ['first', 'second']) {
    await pageAsync(`
      const done = arguments[arguments.length - 1];
      const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
      window.__writes = 0;
      const set = (window.__setItem = Storage.prototype.setItem);
      Storage.prototype.setItem = function (k, v) { if (k === 'corvane.categoryColors') window.__writes++; return set.call(this, k, v); };
      (async () => {
        document.querySelector('[aria-label="Choose color for Space 1"]').click();
        await frame(); await frame();
        for (const a of document.getAnimations()) await a.finished.catch(() => {});
        await frame();
        done();
      })();`);
    await settled();
    // The same frame loop for 2 s with the picker open and no drag: the
    // floor a drag's frames are measured against on this machine.
    const still = await pageAsync(`
      const done = arguments[arguments.length - 1];
      const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
      (async () => {
        const times = [];
        const begin = performance.now();
        let last = begin;
        while (last - begin < 2000) {
          await frame();
          const now = performance.now();
          times.push(now - last);
          last = now;
        }
        done(times);
      })();`);
    line(`picker open, no drag, frame, ${which} (ms)`, stats(still), '(the floor)');
    const drag = await pageAsync(`
      const done = arguments[arguments.length - 1];
      const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
      (async () => {
        const pad = document.querySelector('[aria-label="Saturation and lightness"]');
        const box = pad.getBoundingClientRect();
        const ev = (type, x, y) => pad.dispatchEvent(new PointerEvent(type, { clientX: x, clientY: y, pointerId: 1, bubbles: true }));
        ev('pointerdown', box.left + 5, box.top + 5);
        const times = [];
        const begin = performance.now();
        let last = begin;
        while (last - begin < 2000) {
          const t = (last - begin) / 2000;
          ev('pointermove', box.left + t * box.width, box.top + (0.5 + 0.4 * Math.sin(t * 12)) * box.height);
          await frame();
          const now = performance.now();
          times.push(now - last);
          last = now;
        }
        ev('pointerup', box.left + box.width / 2, box.top + box.height / 2);
        [...document.querySelectorAll('button')].find((b) => b.textContent === 'Done').click();
        await frame();
        Storage.prototype.setItem = window.__setItem;
        done({ times, writes: window.__writes });
      })();`);
    line(`picker drag frame, ${which} (ms)`, stats(drag.times), 'p95 <= 16.7');
    line(`picker drag storage writes, ${which}`, drag.writes, '1');
  }

  // The notch page, fed metrics, with 8 running timers: the page's own
  // 500 ms tick (and the updates it causes) timed and watched for layout reads.
  sql(file, `WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 8)
    INSERT INTO clips (content, category, created_at, expires_at)
    SELECT 'timed ' || i, 'text', datetime('now'), strftime('%s', 'now') + 3600 + i * 60 FROM k;`);
  await page(`
    const ticks = (window.__ticks = []);
    const every = window.setInterval;
    window.setInterval = function (callback, ms, ...rest) {
      if (ms !== 500) return every.call(window, callback, ms, ...rest);
      return every.call(window, function () {
        const start = performance.now();
        window.__layoutReads = 0;
        callback.apply(this, arguments);
        // The page updates in microtasks queued by the tick; these run after them.
        const after = (n) => (n ? queueMicrotask(() => after(n - 1)) : ticks.push([performance.now() - start, window.__layoutReads]));
        after(10);
      }, ms, ...rest);
    };
    window.__layoutReads = 0;
    const count = () => window.__layoutReads++;
    for (const [proto, names] of [[Element.prototype, ['getBoundingClientRect', 'getClientRects']], [window, ['getComputedStyle']]]) {
      for (const n of names) { const f = proto[n]; proto[n] = function (...a) { count(); return f.apply(this, a); }; }
    }
    for (const n of ['offsetLeft', 'offsetTop', 'offsetWidth', 'offsetHeight', 'clientWidth', 'clientHeight', 'scrollWidth', 'scrollHeight', 'innerText']) {
      const d = Object.getOwnPropertyDescriptor(HTMLElement.prototype, n) ?? Object.getOwnPropertyDescriptor(Element.prototype, n);
      if (d?.get) Object.defineProperty(HTMLElement.prototype, n, { ...d, get() { count(); return d.get.call(this); } });
    }
    // The page's own router takes the link, so the notch page mounts here with the timer above.
    const link = document.body.appendChild(document.createElement('a'));
    link.href = '/notch';
    link.click();`);
  await p.waitFor('notch page', async () => (await page('return location.pathname')) === '/notch');
  await invoke(p.session, 'plugin:event|emit', {
    event: 'notch-metrics',
    payload: { notchW: 200, notchH: 32, winW: 640, winH: 320, panelW: 440, panelH: 280 },
  });
  await invoke(p.session, 'plugin:event|emit', { event: 'clips-changed', payload: null });
  await p.waitFor('notch ticks', async () => (await page('return window.__ticks.length')) >= 30, 60000);
  const ticks = (await page('return window.__ticks')).slice(10);
  line('notch tick script (ms)', stats(ticks.map(([ms]) => ms)), '<= 2');
  line('notch tick layout reads', Math.max(...ticks.map(([, reads]) => reads)), '0');
  // Between peeks the soonest timer's time left shows beside the notch ("1h00").
  line('notch timers shown', await page("return /\\b\\d+(h|:)\\d\\d\\b/.test(document.body.textContent)"), 'true');
} finally {
  await p.close();
}

// Times the popup page in the real program: open to 60 rows painted, a
// keystroke to the filtered list painted, Enter to the clipboard and to the
// hidden window, web-process memory with every row drawn, and 50 running
// countdowns. Figures are measured inside the page (MutationObserver and
// requestAnimationFrame) over 20 rounds; medians and p95 are printed.
//
//   CORVANE_BIN=build/src/corvane node bench/popup/popup.mjs [memory|retained]
//
// With "memory" only the memory figures are taken (PSS swings with when the
// engine collects, so they are worth taking several times). With "retained"
// the engine collects all the time (a setting of its own, for measuring
// only), and the anonymous memory is read after each of eight scrolls through
// all 2,000 rows, as a slope: how much a scroll's drawing costs beyond
// garbage, to compare ways of drawing. Collecting all the time adds some of
// its own (about 2.5 MB a scroll here); in normal running the heap after a
// hide's collection stays flat over many scrolls.
//
// CORVANE_BENCH_COMPOSITOR=1 runs a compositing manager (xcompmgr) on the
// bench's desktop, as most desktops have. Where GL runs on a GPU the program
// then composites its views with GL; with software GL, as here, it paints
// them without GL either way.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { descendants, invoke, startProgram } from '../../tests/e2e/harness.js';

const ROUNDS = 20;
const memoryOnly = process.argv[2] === 'memory' || process.argv[2] === 'retained';
const retained = process.argv[2] === 'retained';
if (retained) process.env.JSC_collectContinuously = 'true';
const p = await startProgram();
const env = p.env;
const handles = p.handles;
const use = (label) => p.session.switchTo().window(handles[label]);
const page = (script, ...args) => p.session.executeScript(script, ...args);
const pageAsync = (script, ...args) => p.session.executeAsyncScript(script, ...args);
const xdo = (...args) => execFileSync('xdotool', args, { env, timeout: 10000 });
const store = `${env.XDG_DATA_HOME}/com.corvane.app/corvane.db`;
const sql = (query) =>
  execFileSync('sqlite3', ['-cmd', '.timeout 10000', store], { input: query, timeout: 120000, maxBuffer: 64 << 20 }).toString();

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.ceil(q * s.length) - 1)];
  return { median: +at(0.5).toFixed(1), p95: +at(0.95).toFixed(1), max: +s[s.length - 1].toFixed(1) };
};
const line = (what, xs, target) => console.log(`${what.padEnd(44)} ${JSON.stringify(stats(xs))}  target ${target}`);

async function visible() {
  await use('main');
  const v = (await invoke(p.session, 'plugin:window|is_visible', { label: 'popup' })).value;
  await use('popup');
  return v;
}
async function until(what, check, ms = 30000) {
  const end = Date.now() + ms;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(`timed out: ${what}`);
    await new Promise((r) => setTimeout(r, 30));
  }
}
async function close() {
  await use('popup');
  await page('window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }))');
  await until('hidden', async () => !(await visible()));
  await new Promise((r) => setTimeout(r, 400)); // past the shortcut's debounce
}

// Seeds the store in one transaction: n texts of 200-2,000 characters, big
// texts of 100 KB and small PNG images, spread over the last days.
function seed(n, big = 20, images = 20, timed = 0) {
  const png = fs.readFileSync(new URL('../../icons/32x32.png', import.meta.url)).toString('base64');
  const rows = [];
  const text = (i) => `clip ${i} ` + 'lorem ipsum dolor sit amet '.repeat(8 + (i % 66));
  for (let i = 0; i < n; i++) rows.push(`('${text(i).slice(0, 200 + ((i * 97) % 1800))}', 'text', datetime('now', '-${n - i} seconds'), NULL)`);
  for (let i = 0; i < big; i++) rows.push(`('big ${i} ' || hex(randomblob(51200)), 'text', datetime('now', '-${n + i} seconds'), NULL)`);
  for (let i = 0; i < images; i++) rows.push(`('data:image/png;base64,${png}', 'image', datetime('now', '-${n + big + i} seconds'), NULL)`);
  for (let i = 0; i < timed; i++) rows.push(`('timed ${i}', 'text', datetime('now'), strftime('%s','now') + ${3600 + i * 60})`);
  sql(`BEGIN; INSERT INTO clips (content, category, created_at, expires_at) VALUES ${rows.join(',\n')}; COMMIT;`);
}

const webProcess = () => descendants(process.pid).find((c) => c.comm.startsWith('WebKitWebProces'))?.pid;
const rollup = (field) => Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(fs.readFileSync(`/proc/${webProcess()}/smaps_rollup`, 'utf8'))[1]) / 1024;
const pss = () => rollup('Pss');
// PSS also counts a share of the library pages the process maps, and that
// share moves as other processes (other instances on a shared machine) map
// and drop the same libraries; the anonymous memory is the process's own.
const anon = () => rollup('Anonymous');
const cpuTicks = () => {
  const f = fs.readFileSync(`/proc/${webProcess()}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(f[11]) + Number(f[12]);
};

async function timedOpen(minRows) {
  await use('popup');
  await page(`
    window.__bench = { t0: null, painted: null };
    const internals = window.__CORVANE_INTERNALS__;
    const dispatch = internals.__benchDispatch ?? internals.dispatch;
    internals.__benchDispatch = dispatch;
    const mark = () => { if (window.__bench.t0 === null) window.__bench.t0 = performance.now(); };
    internals.dispatch = (e, payload) => { if (e === 'popup-open') mark(); dispatch(e, payload); };
    const hook = window.__benchHook ?? window.__corvaneOpen;
    window.__benchHook = hook;
    window.__corvaneOpen = (s) => { mark(); hook(s); };
    // The list sizes its block of rows for every drawn row and builds those
    // in and near its view (in the same update), so the first page is there
    // once the block holds it and some rows are built.
    const shown = () => document.querySelector('.shell:not(.hidden)') !== null;
    const placed = () => Math.round((parseFloat(document.querySelector('.list > .rows')?.style.height ?? '0') + 8) / 80);
    const built = () => document.querySelectorAll('.list .clip-row').length;
    const done = () => requestAnimationFrame(() => { window.__bench.painted = performance.now(); });
    const mo = new MutationObserver(() => {
      if (window.__bench.t0 !== null && shown() && placed() >= arguments[0] && built() > 0) { mo.disconnect(); done(); }
    });
    mo.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['class'] });`, minRows);
  xdo('mousemove', '700', '300');
  xdo('key', 'ctrl+shift+b');
  await until('painted', () => page('return window.__bench.painted !== null')).catch(async (e) => {
    console.log('DEBUG', await page(`return JSON.stringify({ b: window.__bench, shell: document.querySelector('.shell')?.className, rows: document.querySelectorAll('.list .clip-row').length, hook: typeof window.__corvaneOpen, ready: document.readyState, href: location.href })`), await visible());
    throw e;
  });
  return page('return window.__bench.painted - window.__bench.t0');
}

async function keystrokes(queries) {
  const out = [];
  for (const q of queries) {
    out.push(
      await pageAsync(`
        const done = arguments[arguments.length - 1];
        const input = document.querySelector('.search-input');
        const t0 = performance.now();
        // The page updates the list in a microtask after the input; the next
        // frame paints it (an unchanged list mutates nothing, so no observer).
        requestAnimationFrame(() => done(performance.now() - t0));
        input.value = arguments[0];
        input.dispatchEvent(new InputEvent('input', { bubbles: true }));`, q),
    );
  }
  return out;
}

async function enterToClipboard() {
  await page(`
    window.__pick = {};
    const handler = window.webkit.messageHandlers.corvane;
    const post = handler.__benchPost ?? handler.postMessage.bind(handler);
    handler.__benchPost = post;
    handler.postMessage = (m) => {
      const answer = post(m);
      if (m.cmd === 'copy_clip' || m.cmd === 'copy_clip_by_id' || m.cmd === 'plugin:window|hide')
        answer.then(() => { window.__pick[m.cmd.includes('hide') ? 'hidden' : 'copied'] = performance.now(); });
      return answer;
    };
    // The key's own timeStamp came out later than the copy's answer here, so
    // the moment this listener runs stands for it (the page's handler before
    // it only starts the pick).
    window.addEventListener('keydown', (e) => { if (e.key === 'Enter') window.__pick.key = performance.now(); }, { capture: true, once: true });`);
  xdo('key', 'Return');
  await until('hidden', () => page('return window.__pick.hidden !== undefined'));
  const r = await page('return [window.__pick.copied - window.__pick.key, window.__pick.hidden - window.__pick.key]');
  await until('hidden', async () => !(await visible()));
  await new Promise((r) => setTimeout(r, 400));
  return r;
}

try {
  if (process.env.CORVANE_BENCH_COMPOSITOR === '1') {
    p.start('xcompmgr', []);
    // The program switches its views when the screen becomes composited.
    await new Promise((r) => setTimeout(r, 3000));
  }
  // The four windows share one web process: the dashboard stays hidden, as
  // while the popup is used, so its drawing is not counted here.
  await use('main');
  await invoke(p.session, 'plugin:window|hide', {});
  console.log(`load: ${fs.readFileSync('/proc/loadavg', 'utf8').trim()} (${(await import('node:os')).cpus().length} cores), compositing manager: ${process.env.CORVANE_BENCH_COMPOSITOR === '1' ? 'yes' : 'no'}`);
  seed(2000);
  if (!memoryOnly) {
    const opens = [];
    for (let i = 0; i < ROUNDS; i++) {
      opens.push(await timedOpen(60));
      await close();
    }
    line('popup-open to 60 rows painted (ms)', opens, 'median <= 80, p95 <= 150');
    console.log(`  rows built of the 60 placed: ${await page('return document.querySelectorAll(".list .clip-row").length')}`);

    await timedOpen(60);
    const words = ['l', 'lo', 'lor', 'clip 1', 'clip 19', 'ipsum', 'amet', 'zz', 'dolor s', 'big', 'image', 'x', 'clip 2', 'sit', 'or', 'e', 'clip 3', 'lorem', 'm', ''];
    line('keystroke to filtered list painted (ms)', await keystrokes(words), 'median <= 16, p95 <= 33');
    await close();

    const copies = [];
    const hides = [];
    for (let i = 0; i < ROUNDS; i++) {
      await timedOpen(60);
      const [copied, hidden] = await enterToClipboard();
      copies.push(copied);
      hides.push(hidden);
    }
    line('Enter to copy answered (ms)', copies, '<= 50');
    line('Enter to window hidden (ms)', hides, '<= 400');
  }

  // Memory: 10,000 stored, every listed row drawn and scrolled through.
  seed(8000 - 40, 0, 0);
  const showAll = async () => {
    await page(`const more = () => [...document.querySelectorAll('.show-more')][0];
                while (more()) { more().click(); }`);
    await until('all drawn', () => page('return parseFloat(document.querySelector(".list > .rows").style.height) >= 2000 * 80 - 8'));
  };
  const scrollThrough = () =>
    pageAsync(`const done = arguments[arguments.length - 1]; const l = document.querySelector('.list');
               l.scrollTop = 0; let y = 0; const step = () => { l.scrollTop = (y += 2000); if (y < l.scrollHeight) requestAnimationFrame(step); else done(); };
               step();`);
  if (retained) {
    await timedOpen(60);
    await showAll();
    await new Promise((r) => setTimeout(r, 2000));
    const kept = [anon()];
    for (let i = 0; i < 8; i++) {
      await scrollThrough();
      await new Promise((r) => setTimeout(r, 1500));
      kept.push(anon());
    }
    const ys = kept.slice(1);
    const mx = (ys.length + 1) / 2;
    const my = ys.reduce((a, b) => a + b) / ys.length;
    const slope = ys.reduce((a, y, i) => a + (i + 1 - mx) * (y - my), 0) / ys.reduce((a, _, i) => a + (i + 1 - mx) ** 2, 0);
    console.log(`anonymous memory with all rows shown, then after each scroll (MB): ${kept.map((x) => x.toFixed(0)).join(' ')}`);
    console.log(`  kept per scroll through 2,000 rows, collecting all the time: ${slope.toFixed(1)} MB`);
  } else {
    // The idle popup is the popup as it opens, untouched, after it has
    // settled; reopened, it is measured the same way. A shown popup holds
    // more than a hidden one (what it draws with), so the hidden popup's
    // figure before that open is printed beside them, not compared.
    await timedOpen(60);
    await close();
    await new Promise((r) => setTimeout(r, 3000));
    const hidden = pss();
    const hiddenAnon = anon();
    await timedOpen(60);
    await new Promise((r) => setTimeout(r, 3000));
    const idle = pss();
    const idleAnon = anon();
    await showAll();
    await scrollThrough();
    await new Promise((r) => setTimeout(r, 2000));
    const full = pss();
    const fullAnon = anon();
    await close();
    await timedOpen(60);
    await new Promise((r) => setTimeout(r, 3000));
    const reopened = pss();
    const reopenedAnon = anon();
    await close();
    console.log(`web process PSS (MB): idle popup ${idle.toFixed(1)}, all 2,000 rows ${full.toFixed(1)} (+${(full - idle).toFixed(1)}, target <= 40), after close and reopen ${reopened.toFixed(1)} (+${(reopened - idle).toFixed(1)}, target <= 8); hidden before ${hidden.toFixed(1)}`);
    console.log(`  of it anonymous (MB): idle popup ${idleAnon.toFixed(1)}, all rows +${(fullAnon - idleAnon).toFixed(1)}, after close and reopen +${(reopenedAnon - idleAnon).toFixed(1)}; hidden before ${hiddenAnon.toFixed(1)}`);
  }

  if (!memoryOnly) {
    // 50 running countdowns for 60 s, beside the same popup with no timers:
    // a shown popup redraws for its search field's blinking caret alone.
    const cpuOver = async (ms) => {
      const a = cpuTicks();
      const t = Date.now();
      await new Promise((r) => setTimeout(r, ms));
      return ((cpuTicks() - a) / 100 / ((Date.now() - t) / 1000)) * 100;
    };
    sql('DELETE FROM clips;');
    seed(60, 0, 0, 0);
    await timedOpen(55);
    await new Promise((r) => setTimeout(r, 3000));
    const atRest = await cpuOver(20000);
    await close();
    sql('DELETE FROM clips;');
    seed(10, 0, 0, 50);
    await timedOpen(55);
    // The open shows the rows of the last load at once; the timed ones follow
    // with this open's load.
    // The list keeps its offset from the stage before: back to the top.
    await page('document.querySelector(".list").scrollTop = 0');
    const countdowns = () => page('return document.querySelectorAll(".list .countdown").length');
    await until('countdowns built', async () => (await countdowns()) > 0 && (await countdowns()) === (await page('return document.querySelectorAll(".list .clip-row").length'))).catch(async (e) => {
      console.log('DEBUG', await page(`return JSON.stringify([...document.querySelectorAll('.list .clip-row')].map((r) => r.dataset.id + ':' + !!r.querySelector('.countdown')))`));
      throw e;
    });
    const running = await countdowns();
    // CPU first, with nothing else asking for frames; then the frames, whose
    // counting loop asks for every frame.
    const cpu = await cpuOver(60000);
    await page(`window.__frames = { last: performance.now(), worst: 0, n: 0 };
                const tick = (t) => { const f = window.__frames; f.worst = Math.max(f.worst, t - f.last); f.last = t; f.n++; requestAnimationFrame(tick); };
                requestAnimationFrame(tick);`);
    await new Promise((r) => setTimeout(r, 30000));
    const frames = await page('return window.__frames');
    console.log(`50 countdowns (${running} built): web process CPU over 60 s ${cpu.toFixed(1)}% of a core (target <= 3); the shown popup without timers ${atRest.toFixed(1)}%, so the countdowns ${(cpu - atRest).toFixed(1)}%; then 30 s of frames: worst ${frames.worst.toFixed(1)} ms over ${frames.n} (target <= 50)`);
    await close();
  }
} finally {
  await p.close();
}

// X-side helpers for the window, tray and shortcut tests: window geometry
// and map state read with xwininfo, keys and pointer with xdotool, copies
// with xclip, and a plain GTK text field as another program.
import { execFile, execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { decodePng } from './capture_helpers.js';
import { startDesktop } from './harness.js';

export function x(env, cmd, ...args) {
  return execFileSync(cmd, args, { env, timeout: 10000 }).toString();
}

// The window titled exactly `title` whose class matches `wmClass` (the
// search itself ignores case and also finds the program's tray icon and
// hidden leader windows), or null.
export function windowId(env, title, wmClass = /"corvane", "Corvane"/) {
  let ids;
  try {
    ids = x(env, 'xdotool', 'search', '--name', `^${title}$`).trim().split('\n');
  } catch {
    return null;
  }
  for (const id of ids) {
    try {
      if (x(env, 'xdotool', 'getwindowname', id).trim() !== title) continue;
      if (wmClass.test(x(env, 'xprop', '-id', id, 'WM_CLASS'))) return id;
    } catch {}
  }
  return null;
}

// xwininfo walks up to the window manager's frame, which the manager destroys
// as it lets go of a window being hidden: a BadWindow naming another window
// than `id` is that race, not an answer, and the window is read again.
function windowInfo(env, id) {
  for (let tries = 0; ; tries++) {
    try {
      return x(env, 'xwininfo', '-id', id);
    } catch (e) {
      const bad = /Bad Window: (0x[0-9a-f]+)/i.exec(String(e.message));
      if (!bad || Number(bad[1]) === Number(id) || tries >= 20) throw e;
    }
  }
}

export function geometry(env, id) {
  const info = windowInfo(env, id);
  const num = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
  return {
    x: num('Absolute upper-left X'),
    y: num('Absolute upper-left Y'),
    width: num('Width'),
    height: num('Height'),
    mapped: /Map State: IsViewable/.test(info),
  };
}

export function activeWindow(env) {
  try {
    return x(env, 'xdotool', 'getactivewindow').trim();
  } catch {
    return null;
  }
}

// The top-level window under the pointer at (px, py) as input sees it
// (the window manager's frame for managed windows).
export function windowUnderPointer(env, px, py) {
  x(env, 'xdotool', 'mousemove', String(px), String(py));
  return Number(/WINDOW=(\d+)/.exec(x(env, 'xdotool', 'getmouselocation', '--shell'))[1]);
}

// The window manager's frame around the client window `id`.
export function frameOf(env, id) {
  return Number(/Parent window id: (0x[0-9a-f]+)/.exec(x(env, 'xwininfo', '-tree', '-id', id))[1]);
}

// Taps each chord in turn, 250 ms apart: well clear of the shortcuts'
// debounces even when a loaded machine starts one tap late.
export function key(env, ...keys) {
  for (const [i, k] of keys.entries()) {
    if (i) execFileSync('sleep', ['0.25']);
    x(env, 'xdotool', 'key', k);
  }
}

// Physical keys by their keycodes on the test server's (evdev) numbering.
export const KEYCODE = { control: 37, shift: 50, alt: 64, b: 56, v: 55 };

// Presses physical keys with corvane_press_keys: steps dN (key N down), uN
// (up) and wN (the person's pause of N ms). Resolves once the server has
// taken every key.
export function pressKeys(env, steps) {
  const tool = path.join(path.dirname(process.env.CORVANE_BIN), 'corvane_press_keys');
  return new Promise((resolve, reject) => {
    execFile(tool, steps, { env, timeout: 120000 }, (e) => (e ? reject(e) : resolve()));
  });
}

// A chord as a person makes it: each key `stagger` ms after the one before,
// the last held `hold` ms, then all let go in reverse.
export function chordSteps(keycodes, hold, stagger = 15) {
  const down = keycodes.flatMap((k, i) => (i ? [`w${stagger}`, `d${k}`] : [`d${k}`]));
  const up = [...keycodes].reverse().flatMap((k, i) => (i ? [`w${stagger}`, `u${k}`] : [`u${k}`]));
  return [...down, `w${hold}`, ...up];
}

export function copyText(env, text) {
  const c = spawn('xclip', ['-selection', 'clipboard', '-i'], { env, stdio: ['pipe', 'ignore', 'ignore'] });
  c.stdin.end(text);
  return new Promise((resolve) => c.on('exit', resolve));
}

// The GTK text field built beside the program; `lines` collects what it prints.
export async function startPasteTarget(env, waitFor) {
  const binary = path.join(path.dirname(process.env.CORVANE_BIN), 'corvane_paste_target');
  const child = spawn(binary, [], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  const target = { child, lines: [], id: null };
  let rest = '';
  child.stdout.on('data', (d) => {
    const parts = (rest + d).split('\n');
    rest = parts.pop();
    target.lines.push(...parts);
  });
  target.text = () => {
    const texts = target.lines.filter((l) => l.startsWith('text '));
    return texts.length ? texts.at(-1).split(' ').slice(2).join(' ') : '';
  };
  target.keys = () => target.lines.filter((l) => l.startsWith('key ')).map((l) => l.split(' ')[2]);
  target.focus = async () => {
    x(env, 'xdotool', 'windowactivate', '--sync', target.id);
    await waitFor('paste target focused', async () => activeWindow(env) === target.id);
  };
  target.stop = () => child.kill();
  await waitFor('paste target', async () => (target.id = windowId(env, 'Paste target', /corvane_paste_target/)) !== null);
  return target;
}

// Records the native events that reach the current window's page. The page
// installs its own event handler once its modules have run, which may be after
// this: a handler set later is wrapped as well.
export async function recordEvents(session) {
  await session.executeScript(`
    const internals = window.__CORVANE_INTERNALS__;
    if (!window.__seenEvents) {
      window.__seenEvents = [];
      let inner = internals.dispatch;
      const record = (name, payload) => {
        window.__seenEvents.push([name, payload]);
        if (inner) return inner(name, payload);
      };
      Object.defineProperty(internals, 'dispatch', {
        configurable: true,
        get: () => record,
        set: (handler) => { inner = handler; },
      });
    }`);
}

export async function seenEvents(session) {
  return session.executeScript('return window.__seenEvents || []');
}

// Starts trayer docked at the top right of `desktop` in place of its tray
// stand-in (trayer does not start beside another tray), and comes back once
// it has taken the tray selection: a program started before that would find
// no notification area.
export async function startTrayer(desktop) {
  await desktop.stopTrayStandIn();
  const trayer = desktop.start('trayer', ['--edge', 'top', '--align', 'right', '--height', '30', '--widthtype', 'request',
    '--SetDockType', 'true', '--SetPartialStrut', 'true']);
  const tool = path.join(path.dirname(process.env.CORVANE_BIN), 'corvane_tray_stand_in');
  await new Promise((resolve, reject) => {
    execFile(tool, ['wait'], { env: desktop.env, timeout: 90000 }, (e) => (e ? reject(e) : resolve()));
  });
  return trayer;
}

// A private desktop for the tray tests: the harness's desktop with trayer
// docked at the top right and the program run directly, so its exit code
// can be read.
export async function startTrayDesktop() {
  const desktop = await startDesktop();
  try {
    await startTrayer(desktop);
    const program = desktop.start(process.env.CORVANE_BIN, []);
    desktop.exited = new Promise((resolve) => program.on('exit', (code) => resolve(code)));
    const { env, waitFor } = desktop;
    await waitFor('tray icon docked', async () => {
      try {
        desktop.icon = geometry(env, x(env, 'xdotool', 'search', '--class', 'com.corvane.app').trim().split('\n')[0]);
        return desktop.icon.mapped && desktop.icon.width > 1;
      } catch { return false; }
    }, 60000);
    await waitFor('control window', async () => (desktop.controlId = windowId(env, 'Corvane Control')) !== null, 60000);
    desktop.mainId = windowId(env, 'Corvane');
  } catch (e) {
    await desktop.close();
    throw e;
  }
  return desktop;
}

// The first picture of a window's _NET_WM_ICON as RGBA bytes, or null.
export function windowIcon(env, id) {
  let text;
  try {
    text = x(env, 'xprop', '-id', id, '-notype', '32c', '_NET_WM_ICON');
  } catch {
    return null;
  }
  const values = (text.split('=')[1] ?? '').split(',').map((v) => Number(v.trim())).filter(Number.isFinite);
  if (values.length < 2) return null;
  const [width, height] = values;
  const rgba = Buffer.alloc(width * height * 4);
  values.slice(2, 2 + width * height).forEach((argb, i) => {
    rgba.writeUInt32BE(((argb & 0xffffff) << 8 | argb >>> 24) >>> 0, i * 4);
  });
  return { width, height, rgba };
}

// The application icon as the source tree holds it.
export function programIcon() {
  return decodePng(fs.readFileSync(new URL('../../icons/32x32.png', import.meta.url)));
}

// X-side helpers for the window, tray and shortcut tests: window geometry
// and map state read with xwininfo, keys and pointer with xdotool, copies
// with xclip, and a plain GTK text field as another program.
import { execFileSync, spawn } from 'node:child_process';
import path from 'node:path';

export function x(env, cmd, ...args) {
  return execFileSync(cmd, args, { env, timeout: 10000 }).toString();
}

// The first window whose title is exactly `title`, or null.
export function windowId(env, title) {
  try {
    return x(env, 'xdotool', 'search', '--name', `^${title}$`).trim().split('\n')[0] || null;
  } catch {
    return null;
  }
}

export function geometry(env, id) {
  const info = x(env, 'xwininfo', '-id', id);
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

// Taps each chord in turn, 150 ms apart.
export function key(env, ...keys) {
  for (const [i, k] of keys.entries()) {
    if (i) execFileSync('sleep', ['0.15']);
    x(env, 'xdotool', 'key', k);
  }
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
  await waitFor('paste target', async () => (target.id = windowId(env, 'Paste target')) !== null);
  return target;
}

// Records the native events that reach the current window's page.
export async function recordEvents(session) {
  await session.executeScript(`
    const internals = window.__CORVANE_INTERNALS__;
    if (!window.__seenEvents) {
      window.__seenEvents = [];
      const inner = internals.dispatch;
      internals.dispatch = (name, payload) => {
        window.__seenEvents.push([name, payload]);
        if (inner) return inner(name, payload);
      };
    }`);
}

export async function seenEvents(session) {
  return session.executeScript('return window.__seenEvents || []');
}

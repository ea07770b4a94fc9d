// The message dialog a failed start shows before the program ends: found on
// the screen by its title and dialog type, and closed the way a user would.
import { execFileSync } from 'node:child_process';
import { activeWindow } from './desktop.js';

// A window that vanished meanwhile is no error worth printing.
const x = (env, cmd, ...args) =>
  execFileSync(cmd, args, { env, timeout: 10000, stdio: ['ignore', 'pipe', 'ignore'] }).toString();

const isDialog = (env, id) => {
  try {
    return (
      x(env, 'xprop', '-id', id, '_NET_WM_WINDOW_TYPE').includes('_NET_WM_WINDOW_TYPE_DIALOG') &&
      x(env, 'xwininfo', '-id', id).includes('IsViewable')
    );
  } catch {
    return false;
  }
};

// The shown start-up failure dialog's window id, or null.
export function failureDialog(env) {
  let ids;
  try {
    ids = x(env, 'xdotool', 'search', '--name', '^Corvane$').trim().split('\n');
  } catch {
    return null;
  }
  return ids.find((id) => isDialog(env, id)) ?? null;
}

// Focuses the dialog and presses Escape, as often as needed until it is gone.
export async function closeFailureDialog(env, waitFor) {
  await waitFor(
    'the dialog closed',
    async () => {
      const id = failureDialog(env);
      if (!id) return true;
      try {
        x(env, 'xdotool', 'windowactivate', id);
        if (activeWindow(env) === id) x(env, 'xdotool', 'key', 'Escape');
      } catch {}
      return false;
    },
    60000,
  );
}

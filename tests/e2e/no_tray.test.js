// A session without a notification area (no StatusNotifierItem watcher, no
// system tray): the program keeps running with its dashboard shown, tells
// the user once in a dialog, and closing the dashboard ends it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { storeFile, waitForClipCount, waitForSetup, clipCount, xclipCopy } from './capture_helpers.js';
import { activeWindow, geometry, key, programIcon, windowIcon, windowId, x } from './desktop.js';
import { closeFailureDialog, failureDialog } from './failure_dialog.js';
import { programBinary, startDesktop, waitFor } from './harness.js';

const NOTICE = '[corvane] No notification area was found: ';

let d;
let program;
let exited;
before(async () => {
  d = await startDesktop({ notificationArea: false });
  program = d.start(programBinary(), []);
  exited = new Promise((resolve) => program.on('exit', (code) => resolve(code)));
});
after(async () => { if (d) await d.close(); });

// The dashboard: the program's window titled exactly Corvane that is not the
// dialog (the search ignores case and finds the hidden leader window too).
function dashboard() {
  let ids;
  try {
    ids = x(d.env, 'xdotool', 'search', '--name', '^Corvane$').trim().split('\n');
  } catch {
    return null;
  }
  const dialog = failureDialog(d.env);
  return ids.find((id) => {
    try {
      return id !== dialog && x(d.env, 'xdotool', 'getwindowname', id).trim() === 'Corvane' &&
        /"corvane", "Corvane"/.test(x(d.env, 'xprop', '-id', id, 'WM_CLASS')) &&
        x(d.env, 'xprop', '-id', id, '_NET_WM_WINDOW_TYPE').includes('_NET_WM_WINDOW_TYPE_NORMAL');
    } catch {
      return false;
    }
  }) ?? null;
}

test('the program says once that there is no notification area and works on with its dashboard shown', async () => {
  await waitFor('the notice', () => failureDialog(d.env) !== null || program.exitCode !== null, 120000);
  assert.equal(program.exitCode, null, program.stderrText);
  const dialog = failureDialog(d.env);
  const main = dashboard();
  assert.ok(main, 'the dashboard window');
  await waitFor('the dashboard shown', async () => geometry(d.env, main).mapped);
  assert.equal(program.stderrText.split(NOTICE).length - 1, 1, program.stderrText);
  assert.match(program.stderrText, /Closing the dashboard ends Corvane in this session\./);
  // The dialog carries the program's icon, as its windows do.
  assert.ok(windowIcon(d.env, dialog)?.rgba.equals(programIcon().rgba), 'the dialog shows the program icon');
  assert.ok(windowIcon(d.env, main)?.rgba.equals(programIcon().rgba), 'the dashboard shows the program icon');

  // Capture and the popup shortcut work without the icon.
  const file = storeFile(d.env);
  await waitForSetup(file);
  const n = clipCount(file);
  await xclipCopy(d.env, 'copied in a session without a tray');
  await waitForClipCount(file, n + 1);
  let popup = null;
  await waitFor('the popup window', async () => (popup = windowId(d.env, 'Corvane Popup')) !== null, 60000);
  await closeFailureDialog(d.env, waitFor);
  key(d.env, 'ctrl+shift+b');
  await waitFor('the popup shown by its shortcut', async () => geometry(d.env, popup).mapped);
  await d.sleep(300);  // the next press must come after the shortcut's debounce
  key(d.env, 'ctrl+shift+b');
  await waitFor('the popup closed by its shortcut', async () => !geometry(d.env, popup).mapped);
  assert.equal(failureDialog(d.env), null);
});

test('closing the dashboard ends the program with exit code 0', async () => {
  const main = dashboard();
  await waitFor('the dashboard active', async () => {
    try { x(d.env, 'xdotool', 'windowactivate', main); } catch {}
    return activeWindow(d.env) === main;
  });
  key(d.env, 'alt+F4');
  const deadline = new Promise((r) => setTimeout(() => r('still running'), 60000).unref());
  assert.equal(await Promise.race([exited, deadline]), 0);
  assert.equal(program.stderrText.split(NOTICE).length - 1, 1);
});

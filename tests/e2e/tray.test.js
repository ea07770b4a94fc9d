import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { activeWindow, geometry, key, startTrayDesktop, x } from './desktop.js';
import { waitFor } from './harness.js';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let d;
before(async () => { d = await startTrayDesktop(); });
after(async () => { if (d) await d.close(); });

async function activate(id) {
  await waitFor('window active', async () => {
    try { x(d.env, 'xdotool', 'windowactivate', id); } catch {}
    return activeWindow(d.env) === id;
  });
}
const mapped = (id) => geometry(d.env, id).mapped;
function clickIcon(...args) {
  x(d.env, 'xdotool', 'mousemove', String(d.icon.x + 12), String(d.icon.y + 12));
  x(d.env, 'xdotool', 'click', ...args);
}

test('a click on the tray icon shows the control panel below the icon, a second click hides it', async () => {
  clickIcon('1');
  await waitFor('control panel shown', async () => mapped(d.controlId));
  const g = geometry(d.env, d.controlId);
  // Below the icon at the top edge, centred on it but kept 8 px inside the screen.
  assert.equal(g.y, d.icon.y + d.icon.height + 8);
  assert.equal(g.x, Math.min(Math.round(d.icon.x + d.icon.width / 2 - 140), 1920 - 280 - 8));
  assert.equal(g.width, 280);
  await sleep(400);  // longer than the double-click time
  clickIcon('1');
  await waitFor('control panel hidden', async () => !mapped(d.controlId));
});

test('a double click shows the dashboard and closing it only hides it', async () => {
  await activate(d.mainId);
  key(d.env, 'alt+F4');
  await waitFor('dashboard hidden', async () => !mapped(d.mainId));
  await sleep(400);
  clickIcon('--repeat', '2', '--delay', '80', '1');
  await waitFor('dashboard shown', async () => mapped(d.mainId));
  assert.equal(mapped(d.controlId), false);
});

test('closing the control window ends the program with exit code 0', async () => {
  await sleep(400);
  clickIcon('1');
  await waitFor('control panel shown', async () => mapped(d.controlId));
  await activate(d.controlId);
  key(d.env, 'alt+F4');
  // A deadline that does not keep the test process alive once the program has ended.
  const deadline = new Promise((r) => setTimeout(() => r('still running'), 60000).unref());
  const code = await Promise.race([d.exited, deadline]);
  assert.equal(code, 0);
});

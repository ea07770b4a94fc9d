// The control panel in the real program: opened from the tray icon, its
// counts, the capture pause, clearing, settings, focus loss, the update item.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { invoke, programPerFile } from './harness.js';
import { activeWindow, geometry, startTrayer, windowId, x } from './desktop.js';
import { clipCount, sql, staysAt, storeFile, waitForClipCount, waitForSetup, xclipCopy } from './capture_helpers.js';
import { measurePng } from './pages.js';

const t = programPerFile();
let icon;
let controlId;
let mainId;

// The tray and the windows, once per file (after the program's own start).
let ready;
const trayReady = () => (ready ??= (async () => {
  const { env, waitFor } = t.p;
  await startTrayer(t.p);
  await waitFor('tray icon docked', async () => {
    try {
      icon = geometry(env, x(env, 'xdotool', 'search', '--class', 'com.corvane.app').trim().split('\n')[0]);
      return icon.mapped && icon.width > 1;
    } catch { return false; }
  }, 60000);
  await waitFor('control window', async () => (controlId = windowId(env, 'Corvane Control')) !== null);
  mainId = windowId(env, 'Corvane');
  await waitForSetup(storeFile(env));
})());

const mapped = (id) => geometry(t.p.env, id).mapped;
// Menu items by their visible text (the label, then any trailing text).
const ITEMS = `return [...document.querySelectorAll('[role^=menuitem]')]
  .map((b) => [b, b.textContent.replace(/\\s+/g, ' ').trim()])`;
async function itemText(name) {
  return t.p.session.executeScript(`${ITEMS}.find(([, text]) => text.includes(arguments[0]))?.[1] ?? ''`, name);
}
const menuItem = (name) => ({
  click: () => t.p.session.executeScript(`${ITEMS}.find(([, text]) => text.includes(arguments[0]))[0].click()`, name),
  isEnabled: () => t.p.session.executeScript(`return !${ITEMS.slice(7)}.find(([, text]) => text.includes(arguments[0]))[0].disabled`, name),
});

// Two clicks on the icon within the double-click time (GTK's 400 ms) are a
// double click, which opens the dashboard instead. A click is known to have
// reached the program once its window has shown or hidden; the next one is
// sent well past the double-click time after that.
let lastClickSeen = 0;
async function clickIcon(what, done) {
  await t.p.sleep(Math.max(0, lastClickSeen + 600 - Date.now()));
  x(t.p.env, 'xdotool', 'mousemove', String(icon.x + 12), String(icon.y + 12));
  x(t.p.env, 'xdotool', 'click', '1');
  await t.p.waitFor(what, done);
  lastClickSeen = Date.now();
}

async function openPanel() {
  await trayReady();
  if (!mapped(controlId)) await clickIcon('control panel shown', async () => mapped(controlId));
  await t.use('control');
}

async function copyAndWait(text) {
  await trayReady();
  const file = storeFile(t.p.env);
  const n = clipCount(file);
  await xclipCopy(t.p.env, text);
  await waitForClipCount(file, n + 1);
}

test('three copies show as three clips in the panel', async () => {
  for (const text of ['first copy', 'second copy', 'third copy']) await copyAndWait(text);
  await openPanel();
  await t.p.waitFor('count 3', async () => (await itemText('Clear Clipboard History')) === 'Clear Clipboard History 3');
});

test('the panel is light text on a dark, drawn page', async () => {
  await openPanel();
  await t.p.waitFor('items drawn', async () => (await itemText('Quit Corvane')) !== '');
  // An unpainted window reads as even black; on the dark panel the pixels
  // that stand out are the light labels and glyphs.
  const shot = measurePng(Buffer.from(await t.p.session.takeScreenshot(), 'base64'));
  assert.ok(shot.luminance > 15 && shot.luminance < 80, `median luminance ${shot.luminance}: dark, not black`);
  assert.ok(shot.outliers > 200, `${shot.outliers} pixels stand out`);
});

test('a copy made while paused from the panel is not stored; one after resuming is', async () => {
  await openPanel();
  const file = storeFile(t.p.env);
  await menuItem('Disable Corvane').click();
  await t.p.waitFor('paused', async () => (await itemText('Enable Corvane')) === 'Enable Corvane');
  assert.equal(await menuItem('Universal Paste Queue').isEnabled(), false);
  const n = clipCount(file);
  await xclipCopy(t.p.env, 'copied while paused');
  await staysAt(file, n);
  await menuItem('Enable Corvane').click();
  await t.p.waitFor('capturing', async () => (await itemText('Disable Corvane')) === 'Disable Corvane');
  await copyAndWait('copied after resuming');
  assert.equal(sql(file, "SELECT count(*) AS n FROM clips WHERE content = 'copied while paused'")[0].n, 0);
});

test('clear history empties the store', async () => {
  await openPanel();
  await menuItem('Clear Clipboard History').click();
  await t.p.waitFor('store empty', async () => clipCount(storeFile(t.p.env)) === 0);
  assert.equal(await itemText('Clear Clipboard History'), 'Clear Clipboard History');
});

test('a store of 2,500 clips, one of 10 MB, counts 2500', async () => {
  const file = storeFile(t.p.env);
  sql(file, `WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2499)
    INSERT INTO clips (content, category, created_at) SELECT 'seeded ' || i, 'text', datetime('now') FROM k;
    INSERT INTO clips (content, category, created_at) VALUES (hex(zeroblob(5242880)), 'text', datetime('now'));`);
  if (mapped(controlId)) await clickIcon('panel hidden', async () => !mapped(controlId));
  await openPanel();
  await t.p.waitFor('count 2500', async () => (await itemText('Clear Clipboard History')) === 'Clear Clipboard History 2500');
});

test('another window taking the focus hides the panel', async () => {
  await openPanel();
  await t.p.sleep(600); // past the 450 ms in which a focus loss counts as the open settling
  await t.use('main');
  await invoke(t.p.session, 'plugin:window|show', { label: 'main' });
  x(t.p.env, 'xdotool', 'windowactivate', mainId);
  await t.p.waitFor('dashboard active', async () => activeWindow(t.p.env) === mainId);
  await t.p.waitFor('panel hidden', async () => !mapped(controlId));
});

test('Escape on the opened panel hides it', async () => {
  await openPanel();
  await t.p.waitFor('panel has the focus', async () => activeWindow(t.p.env) === controlId);
  x(t.p.env, 'xdotool', 'key', 'Escape');
  await t.p.waitFor('panel hidden', async () => !mapped(controlId));
});

test('Settings opens the settings window and hides the panel', async () => {
  await openPanel();
  await menuItem('Settings').click();
  const settingsId = windowId(t.p.env, 'Corvane Settings');
  await t.p.waitFor('settings shown', async () => mapped(settingsId));
  await t.p.waitFor('panel hidden', async () => !mapped(controlId));
  await t.use('settings');
  await invoke(t.p.session, 'plugin:window|hide', { label: 'settings' });
});

test('an offline update check reports and settles; a progress notice shows its percentage', async () => {
  await openPanel();
  await t.p.session.executeScript(`
    window.__labels = [];
    const item = [...document.querySelectorAll('[role=menuitem]')].find((b) => b.textContent.includes('Update'));
    new MutationObserver(() => window.__labels.push(item.textContent.trim())).observe(item, { subtree: true, characterData: true, childList: true });`);
  await menuItem('Check for Updates').click();
  await t.p.waitFor('check failed', async () => (await itemText("Couldn't check for updates")) !== '', 30000);
  await t.p.waitFor('back to the check', async () => (await itemText('Check for Updates')) === 'Check for Updates', 15000);
  const labels = await t.p.session.executeScript('return window.__labels');
  const order = ['Checking for Updates…', "Couldn't check for updates", 'Check for Updates'];
  assert.deepEqual(order.map((l) => labels.indexOf(l) >= 0), [true, true, true], JSON.stringify(labels));
  assert.ok(labels.indexOf(order[0]) < labels.indexOf(order[1]) && labels.indexOf(order[1]) < labels.lastIndexOf(order[2]));

  await invoke(t.p.session, 'plugin:event|emit', { event: 'app-update-progress', payload: { downloaded: 512, total: 1024 } });
  await t.p.waitFor('percentage', async () => (await itemText('Downloading update')) === 'Downloading update… 50%');
  // The download (started elsewhere) fails: the item shows why, then offers the check again.
  await invoke(t.p.session, 'plugin:event|emit', { event: 'app-update-failed', payload: { error: 'Operation too slow' } });
  await t.p.waitFor('failure shown', async () => (await itemText('Operation too slow')) === 'Operation too slow');
  await t.p.waitFor('given back', async () => (await itemText('Check for Updates')) === 'Check for Updates', 15000);
});

test('the switching items say their state by role', async () => {
  await openPanel();
  const state = () => t.p.session.executeScript(`
    const queue = [...document.querySelectorAll('[role=menuitemcheckbox]')].find((b) => b.textContent.trim() === 'Universal Paste Queue');
    const capture = [...document.querySelectorAll('[role=menuitem]')].find((b) => /^(Dis|En)able Corvane$/.test(b.textContent.trim()));
    return [queue?.getAttribute('aria-checked'), document.getElementById(capture?.getAttribute('aria-describedby'))?.textContent];`);
  const before = await state();
  assert.deepEqual(before, ['false', 'Capture is on']);
  await menuItem('Universal Paste Queue').click();
  await t.p.waitFor('queue on', async () => (await state())[0] === 'true');
  await menuItem('Universal Paste Queue').click();
  await t.p.waitFor('queue off', async () => (await state())[0] === 'false');
});

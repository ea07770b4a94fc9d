import { test } from 'node:test';
import assert from 'node:assert/strict';
import { invoke, programPerFile } from './harness.js';
import { activeWindow, frameOf, geometry, key, windowId, windowUnderPointer, x } from './desktop.js';

const t = programPerFile();
const isVisible = async () =>
  (await invoke(t.p.session, 'plugin:window|is_visible', { label: 'popup' })).value;

// Counts every open the page learns of through its hook.
async function recordOpens() {
  await t.use('popup');
  await t.p.session.executeScript(`
    if (window.__opens) { window.__opens.length = 0; return; }
    window.__opens = [];
    // The page may install its hook after this: wrap one set later too.
    let inner = window.__corvaneOpen;
    const record = (s) => { window.__opens.push(s); if (inner) return inner(s); };
    Object.defineProperty(window, '__corvaneOpen', {
      configurable: true, get: () => record, set: (hook) => { inner = hook; },
    });`);
}
// The opens the page has learnt of, once there are `n`: each open's script
// comes twice, the second time from a thread a moment later.
async function opens(n) {
  await t.p.waitFor(`${n} opens`, async () =>
    (await t.p.session.executeScript('return window.__opens.length')) >= n);
  return t.p.session.executeScript('return window.__opens');
}

async function pressPopupShortcut(expectVisible) {
  key(t.p.env, 'ctrl+shift+b');
  await t.p.waitFor(`popup ${expectVisible ? 'shown' : 'hidden'}`,
    async () => (await isVisible()) === expectVisible);
  await t.p.sleep(300);  // the next press must come after the shortcut's debounce
}

test('the popup shortcut opens the popup next to the cursor, focused, and closes it again', async () => {
  await recordOpens();
  x(t.p.env, 'xdotool', 'mousemove', '500', '300');
  await pressPopupShortcut(true);
  const id = windowId(t.p.env, 'Corvane Popup');
  const g = geometry(t.p.env, id);
  assert.deepEqual(g, { x: 476, y: 320, width: 360, height: 480, mapped: true });
  assert.equal(activeWindow(t.p.env), id);
  assert.equal(windowUnderPointer(t.p.env, 600, 500), frameOf(t.p.env, id));  // takes the pointer
  assert.deepEqual(await opens(2), [1, 1]);  // the script, then its re-send

  await pressPopupShortcut(false);
  assert.equal(geometry(t.p.env, id).mapped, false);

  // Near the bottom-right corner it flips above and left, inside the work area.
  x(t.p.env, 'xdotool', 'mousemove', '1800', '1000');
  await pressPopupShortcut(true);
  assert.deepEqual(geometry(t.p.env, id), { x: 1464, y: 500, width: 360, height: 480, mapped: true });
  assert.deepEqual(await opens(4), [1, 1, 2, 2]);
  await pressPopupShortcut(false);
});

test('a closed popup lets clicks through', async () => {
  await t.use('popup');
  const popupId = windowId(t.p.env, 'Corvane Popup');
  // Shown by its page without the native open, it still ignores the pointer.
  await invoke(t.p.session, 'plugin:window|show', { label: 'popup' });
  await t.p.waitFor('popup mapped', async () => geometry(t.p.env, popupId).mapped);
  const p = geometry(t.p.env, popupId);
  assert.notEqual(windowUnderPointer(t.p.env, p.x + 100, p.y + 100), frameOf(t.p.env, popupId));
  await invoke(t.p.session, 'plugin:window|hide', { label: 'popup' });
});

test('Alt+F4 on the popup hides it without ending the program', async () => {
  await recordOpens();
  x(t.p.env, 'xdotool', 'mousemove', '700', '400');
  await pressPopupShortcut(true);
  const id = windowId(t.p.env, 'Corvane Popup');
  await t.p.waitFor('popup focused', async () => activeWindow(t.p.env) === id);
  key(t.p.env, 'alt+F4');
  await t.p.waitFor('popup hidden', async () => (await isVisible()) === false);
  assert.equal(geometry(t.p.env, id).mapped, false);
  // Still alive: the next press opens it again with the next number.
  await pressPopupShortcut(true);
  assert.deepEqual(await opens(4), [3, 3, 4, 4]);
  await pressPopupShortcut(false);
});

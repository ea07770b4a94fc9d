// Moving a window by a page's drag area: the window manager moves it only
// while the button is held, whatever order the press, the release and the
// page's request for a move come in, and takes the next drag after it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { invoke, programPerFile } from './harness.js';
import { geometry, windowId, x } from './desktop.js';
import { pagesOf } from './pages.js';

const t = programPerFile();

// As a user who has finished both tours: nothing lies over the pages.
let toured = false;
async function withoutTours() {
  if (toured) return;
  toured = true;
  const pages = pagesOf(t.p);
  await pages.use('main');
  await pages.storage.set('corvane.v2_dashboard_tour_completed', 'true');
  await pages.storage.set('corvane.v2_settings_tour_completed', 'true');
  for (const label of ['main', 'settings']) {
    await pages.use(label);
    await pages.reload();
  }
}

const windows = [
  ['main', 'Corvane', async () => {}],
  ['settings', 'Corvane Settings', async () => {
    await t.use('main');
    await invoke(t.p.session, 'show_settings_window');
  }],
];

// The window manager has handled everything sent to it before: it answers a
// change of the number of desktops, which it takes in turn with the pointer
// motions and requests that came first.
let desktops = 4;
async function managerCaughtUp() {
  desktops = desktops === 4 ? 5 : 4;
  x(t.p.env, 'xdotool', 'set_num_desktops', String(desktops));
  await t.p.waitFor(`${desktops} desktops`, () =>
    x(t.p.env, 'xprop', '-root', '_NET_NUMBER_OF_DESKTOPS').trim().endsWith(`= ${desktops}`));
}

// A round trip through the page's bridge: the program has handled every
// request the page sent before.
const pageSettled = async () =>
  assert.equal((await invoke(t.p.session, 'plugin:app|version')).value, '2.2.1');

// Screen points of the window: one on the page's own drag area (its header,
// where nothing else is under the pointer) and one where a press does
// nothing (no control, no drag area).
async function points(id) {
  const g = geometry(t.p.env, id);
  const inPage = await t.p.session.executeScript(`
    const header = document.querySelector('header');
    const r = header.getBoundingClientRect();
    const y = Math.round(r.top + r.height / 2);
    const free = [];
    for (let x = Math.round(r.left) + 2; x < r.right; x += 4)
      if (document.elementFromPoint(x, y) === header) free.push({ x, y });
    const [drag, other] = [free[0], free[free.length - 1]];
    const controls = ['button', 'switch', 'tab', 'checkbox', 'radio', 'slider', 'option', 'menuitem', 'link', 'textbox', 'combobox', 'listbox', 'dialog'];
    const inert = (el) => el && !el.closest('header, button, a, input, select, textarea, label, [tabindex], [draggable="true"]') &&
      !controls.includes(el.closest('[role]')?.getAttribute('role'));
    let middle = null;
    for (let y = Math.round(innerHeight * 0.5); y < innerHeight - 4 && !middle; y += 8)
      for (let x = 8; x < innerWidth - 8 && !middle; x += 8)
        if (inert(document.elementFromPoint(x, y))) middle = { x, y };
    return { drag, other, middle };`);
  assert.ok(inPage.drag && inPage.other.x - inPage.drag.x > 40, 'no two free spots on the drag area');
  assert.ok(inPage.middle, 'no spot where a press does nothing');
  const screen = (p) => ({ x: g.x + p.x, y: g.y + p.y });
  return { at: { x: g.x, y: g.y }, drag: screen(inPage.drag), other: screen(inPage.other), middle: screen(inPage.middle) };
}

// Records in the page which buttons went down and up.
const watchButtons = () =>
  t.p.session.executeScript(`window.__buttons = [];
    for (const type of ['mousedown', 'mouseup'])
      addEventListener(type, (e) => window.__buttons.push(type), { capture: true });`);
const seenButtons = () => t.p.session.executeScript('return window.__buttons');

const pointerTo = (p) => x(t.p.env, 'xdotool', 'mousemove', String(p.x), String(p.y));

// A press on the drag area, a move with the button held and the release
// take the window along by as much as the pointer went. The press is away
// from where the cases click, so that it never makes a double click.
async function dragMoves(id, p) {
  pointerTo(p.other);
  await watchButtons();
  x(t.p.env, 'xdotool', 'mousedown', '1');
  try {
    await t.p.waitFor('the press in the page', async () => (await seenButtons()).includes('mousedown'));
    await pageSettled();
    await managerCaughtUp();
    pointerTo({ x: p.other.x + 60, y: p.other.y + 40 });
    await managerCaughtUp();
  } finally {
    x(t.p.env, 'xdotool', 'mouseup', '1');
  }
  await managerCaughtUp();
  const g = geometry(t.p.env, id);
  assert.deepEqual({ x: g.x, y: g.y }, { x: p.at.x + 60, y: p.at.y + 40 }, 'the drag did not move the window');
}

// After `act`, the pointer moves well away: the window must stay where it
// was, and the window manager is left moving nothing, so that the next drag
// moves the window. A window left moving is let go again by a click.
async function staysAfter(label, title, act) {
  await withoutTours();
  const id = windowId(t.p.env, title);
  await t.p.waitFor(`${label} mapped`, () => geometry(t.p.env, id).mapped);
  await t.p.session.switchTo().window(t.handles[label]);
  const p = await points(id);
  await act(p);
  pointerTo({ x: p.middle.x + 180, y: p.middle.y + 120 });
  await managerCaughtUp();
  const g = geometry(t.p.env, id);
  if (g.x !== p.at.x || g.y !== p.at.y) {
    x(t.p.env, 'xdotool', 'click', '1');
    await managerCaughtUp();
  }
  assert.deepEqual({ x: g.x, y: g.y }, p.at, `${label}: the window followed the pointer`);
  await dragMoves(id, p);
}

for (const [label, title, show] of windows) {
  test(`${label}: a move asked for with no button held is not started; the next drag moves`, async () => {
    await show();
    await staysAfter(label, title, async (p) => {
      pointerTo(p.drag);
      assert.deepEqual(await invoke(t.p.session, 'plugin:window|start_dragging'), { ok: true, value: null });
    });
  });

  // A tap's release mostly comes after the program has asked for the move
  // and before the window manager has taken the pointer: a manager left so
  // takes no later drag until the move is called off.
  test(`${label}: a quick tap on the drag area leaves the window where it was; the next drag moves`, async () => {
    await show();
    await staysAfter(label, title, async (p) => {
      pointerTo(p.drag);
      await watchButtons();
      x(t.p.env, 'xdotool', 'click', '1');
      await t.p.waitFor('the tap in the page', async () => (await seenButtons()).includes('mouseup'));
      await pageSettled();
    });
  });
}

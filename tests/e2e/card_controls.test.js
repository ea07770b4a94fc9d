// The dashboard card's own controls in the real program, under the real X
// pointer and keyboard: a click where a control was drawn at rest does what
// its tooltip says although the hovered card rises, every control shows a
// focus mark, the card menu works from the keyboard, the move picker is
// opaque and right-to-left text is laid out right to left.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { programPerFile } from './harness.js';
import { geometry, key, windowId, x } from './desktop.js';
import { pagesOf } from './pages.js';
import { sql, storeFile, waitFor, waitForSetup, xclipCopy } from './capture_helpers.js';

const t = programPerFile();
const env = () => t.p.env;
const db = () => storeFile(env());
const page = (script, ...args) => t.p.session.executeScript(script, ...args);

const MINI = 'mini card controls';
const SMALL = 'a small card whose controls are measured here';

let ready = false;
async function onBoard() {
  const p = pagesOf(t.p);
  await p.use('main');
  if (ready) return;
  ready = true;
  await p.storage.set('corvane.v2_dashboard_tour_completed', 'true');
  await p.reload();
  await p.byRole('navigation', 'Filter clips');
  await waitForSetup(db());
  for (const text of [MINI, SMALL]) {
    await xclipCopy(env(), text);
    await waitFor(`the card of ${text}`, async () => (await cardId(text)) !== null);
  }
}

// The card showing this text, found by its role and its text.
const FIND_CARD = `const text = arguments[0];
  return [...document.querySelectorAll('article[role="button"]')].find((c) =>
    [...c.querySelectorAll('p')].some((p) => p.textContent.trim() === text)) ?? null;`;
const cardId = (text) => page(`const c = (function () { ${FIND_CARD} }).apply(null, arguments); return c ? Number(c.dataset.id) : null;`, text);

// The card's control with this accessible name: its box and whether the card
// stands still (the same box two frames apart, so neither rises nor sinks).
const controlAt = (text, name) =>
  t.p.session.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const card = (function () { ${FIND_CARD} }).apply(null, arguments);
     const el = card && [...card.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === arguments[1]);
     if (!el) return done(null);
     const box = () => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
     const first = JSON.stringify(box());
     requestAnimationFrame(() => requestAnimationFrame(() => done({ box: box(), still: JSON.stringify(box()) === first })));`,
    text,
    name,
  );

async function stillControl(text, name) {
  let found = null;
  await waitFor(`${name} on "${text}" at rest`, async () => {
    found = await controlAt(text, name);
    return found?.still === true;
  });
  return found.box;
}

// Page coordinates to the screen, through the dashboard window's place.
function pointer(px, py) {
  const g = geometry(env(), windowId(env(), 'Corvane'));
  x(env(), 'xdotool', 'mousemove', String(Math.round(g.x + px)), String(Math.round(g.y + py)));
}

// A spot of the board that no card covers: its lower left corner.
const restSpot = () =>
  page(`const r = document.querySelector('section[aria-label="Clips"]').getBoundingClientRect();
        return [r.left + 12, r.bottom - 12];`);

const stateOf = (id) => sql(db(), `SELECT pinned, saved FROM clips WHERE id=${id}`)[0];
const menuOpen = () => page('return !!document.querySelector(\'[role="menu"][aria-label="Clip actions"]\')');
const titleField = () => page('return !!document.querySelector(\'input[aria-label="Clip title"]\')');

// Each control: its name at rest, what its click must do, and how to undo it.
const CONTROLS = [
  ['Save clip', (id) => stateOf(id).saved === 1, (text) => clickControl(text, 'Unsave clip')],
  ['Pin clip', (id) => stateOf(id).pinned === 1, (text) => clickControl(text, 'Unpin clip')],
  ['More actions', () => menuOpen(), async () => { key(env(), 'Escape'); await waitFor('the menu closed', async () => !(await menuOpen())); }],
  ['Rename clipboard', () => titleField(), async () => { key(env(), 'Escape'); await waitFor('the title field closed', async () => !(await titleField())); }],
];

// Points at the control's centre as drawn at rest, coming from outside the
// card; lets the card rise under the pointer and clicks without moving.
async function clickControl(text, name) {
  // A card holding the focus stands only slightly raised: start each case from none.
  await page('document.activeElement?.blur()');
  pointer(...(await restSpot()));
  const [l, tp, w, h] = await stillControl(text, name);
  pointer(l + w / 2, tp + h / 2);
  await waitFor(`the card of "${text}" risen and still`, async () => {
    const now = await controlAt(text, name);
    return now !== null && now.still && now.box[1] < tp - 4;
  });
  x(env(), 'xdotool', 'click', '1');
}

test('a click where a card control was drawn at rest does what its tooltip says, never a copy', async () => {
  await onBoard();
  for (const text of [MINI, SMALL]) {
    const id = await cardId(text);
    for (const [name, done, undo] of CONTROLS) {
      // A click that lands on the card copies it and does nothing else.
      await clickControl(text, name);
      await waitFor(`${name} on "${text}" acted`, async () => done(id));
      await undo(text);
    }
    await waitFor(`"${text}" back to unpinned, unsaved`, async () => {
      const s = stateOf(id);
      return s.pinned === 0 && s.saved === 0;
    });
  }
});

// The focused element: its accessible name, role, and the mark it draws.
const FOCUSED = `const el = document.activeElement;
  const s = getComputedStyle(el);
  const ring = s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 1.5;
  return { name: el.getAttribute('aria-label') ?? el.textContent.trim(), role: el.getAttribute('role') ?? el.tagName.toLowerCase(),
           mark: ring || (s.boxShadow !== 'none' && s.boxShadow !== '') };`;
const focused = () => page(FOCUSED);

test('Tab walks the card controls, each with a visible focus mark; the menu works from the keyboard', async () => {
  await onBoard();
  const id = await cardId(MINI);
  pointer(...(await restSpot()));
  // The keys go to the window that has the X focus.
  x(env(), 'xdotool', 'windowactivate', '--sync', windowId(env(), 'Corvane'));
  await page('document.querySelector(\'article[data-id="\' + arguments[0] + \'"]\').focus()', id);
  const walk = [];
  for (let i = 0; i < 5; i++) {
    key(env(), 'Tab');
    let now = null;
    await waitFor(`focus step ${i + 1}`, async () => {
      now = await focused();
      return now.name !== (walk.at(-1)?.name ?? '') && now.role === 'button';
    });
    walk.push(now);
  }
  assert.deepEqual(walk.map((f) => f.name), ['Text', 'Rename clipboard', 'Save clip', 'Pin clip', 'More actions']);
  for (const f of walk) assert.equal(f.mark, true, `no focus mark on ${f.name}`);

  // Enter on More opens the menu on its first row; the arrows move; Escape gives More back.
  key(env(), 'Return');
  await waitFor('the first row focused', async () => (await focused()).name.startsWith('Auto-disappear'));
  key(env(), 'Down');
  await waitFor('the next row focused', async () => (await focused()).name.startsWith('Move to space'));
  key(env(), 'Escape');
  await waitFor('More focused again', async () => !(await menuOpen()) && (await focused()).name === 'More actions');
  // Enter runs a row: the second one opens the move picker.
  key(env(), 'Return');
  await waitFor('the first row focused again', async () => (await focused()).name.startsWith('Auto-disappear'));
  key(env(), 'Down');
  key(env(), 'Return');
  await waitFor('the move picker', async () => page('return !!document.querySelector(\'[role="dialog"][aria-label="Move space"]\')'));
  assert.equal(sql(db(), `SELECT COUNT(*) AS n FROM clips WHERE id=${id}`)[0].n, 1);
});

test('the move picker is opaque: nothing of the card shows through it, its field or its button', async () => {
  await onBoard();
  const id = await cardId(SMALL);
  const open = () => page('return !!document.querySelector(\'[role="dialog"][aria-label="Move space"]\')');
  if (!(await open())) {
    await page('document.querySelector(\'article[data-id="\' + arguments[0] + \'"] button[aria-label="More actions"]\').click()', id);
    await waitFor('the card menu', menuOpen);
    await page('[...document.querySelectorAll(\'[role="menuitem"]\')].find((r) => r.textContent.includes("Move to space")).click()');
    await waitFor('the move picker', open);
  }
  // Every box from each part up to the picker paints an opaque colour or none,
  // and nothing on the way is faded.
  const faults = await page(`
    const picker = document.querySelector('[role="dialog"][aria-label="Move space"]');
    const alpha = (c) => { const m = c.match(/rgba?\\(([^)]+)\\)/); if (!m) return 1; const p = m[1].split(/[ ,/]+/).filter(Boolean); return p.length > 3 ? parseFloat(p[3]) : 1; };
    const parts = [picker, picker.querySelector('input[aria-label="New space name"]'), picker.querySelector('button[aria-label="Create and Move"]')];
    const faults = [];
    for (const part of parts) {
      for (let el = part; el; el = el === picker ? null : el.parentElement) {
        const s = getComputedStyle(el);
        if (parseFloat(s.opacity) < 1) faults.push((el.getAttribute('aria-label') ?? el.tagName) + ' opacity ' + s.opacity);
      }
      const bg = getComputedStyle(part).backgroundColor;
      if (alpha(bg) < 1) faults.push((part.getAttribute('aria-label') ?? part.tagName) + ' background ' + bg);
    }
    return faults;`);
  assert.deepEqual(faults, []);
  await page('document.querySelector(\'[role="dialog"][aria-label="Move space"] button[aria-label="Close"]\').click()');
});

test('right-to-left text is laid out right to left on its card', async () => {
  await onBoard();
  const arabic = 'مرحبا بالعالم';
  await xclipCopy(env(), arabic);
  await waitFor('the Arabic card', async () => (await cardId(arabic)) !== null);
  // The text hugs its paragraph's right edge, not its left one, once the
  // new card has come to rest (the same boxes two frames apart): a card that
  // is still coming in has not its final layout.
  const measure = () =>
    t.p.session.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const card = (function () { ${FIND_CARD} }).apply(null, arguments);
       const p = card && [...card.querySelectorAll('p')].find((e) => e.textContent.trim() === arguments[0]);
       if (!p) return done(null);
       const boxes = () => {
         const range = document.createRange();
         range.selectNodeContents(p);
         const r = range.getBoundingClientRect(), box = p.getBoundingClientRect();
         return [r.left - box.left, box.right - r.right, box.left, box.top, box.width];
       };
       const first = boxes();
       requestAnimationFrame(() => requestAnimationFrame(() => {
         const second = boxes();
         done(second.every((v, i) => Math.abs(v - first[i]) < 0.5) ? second : null);
       }));`,
      arabic
    );
  let rest = null;
  await waitFor('the Arabic card at rest', async () => (rest = await measure()) !== null);
  const [left, right] = rest;
  assert.ok(right < 2 && left > 20, `the text stands ${left.toFixed(1)} px from the left and ${right.toFixed(1)} px from the right`);
});

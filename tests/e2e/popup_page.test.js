// The popup page in the real program: opening at the shortcut, searching,
// picking back to the clipboard, row actions checked in the store file, the
// queue panel and dock, a screenshot, and hostile clip contents.
import { beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { programPerFile } from './harness.js';
import { key, windowId, x } from './desktop.js';
import { decodePng, sql, xclipOut } from './capture_helpers.js';
import { popupHelpers } from './popup_helpers.js';

const t = programPerFile();
const {
  env, db, visible, hideLeftOpen, copy, page, rowTexts, rowIds, openPopup, expectHidden, settled, press, clickAt, hoverRow,
  pressInRow, dragRow, idOf,
} = popupHelpers(t);

beforeEach(hideLeftOpen);

test('the shortcut lists the history newest first; typing narrows; Enter and a click copy back and close', async () => {
  for (const text of ['alpha one', 'beta two', 'gamma three']) await copy(text);
  await openPopup();
  assert.deepEqual((await rowTexts()).map((s) => s.split(' ').slice(0, 2).join(' ')), ['gamma three', 'beta two', 'alpha one']);
  assert.equal(await page('return document.activeElement.getAttribute("aria-label")'), 'Search Clipboard');

  x(env(), 'xdotool', 'type', '--delay', '40', 'beta');
  await t.p.waitFor('one row', async () => (await rowIds()).length === 1);
  key(env(), 'Return');
  await expectHidden();
  assert.equal(xclipOut(env()).toString(), 'beta two');
  assert.equal(sql(db(), 'SELECT COUNT(*) AS n FROM clips')[0].n, 3);  // our own write is not captured

  await openPopup();
  assert.equal(await page('return document.querySelector(\'input[aria-label="Search Clipboard"]\').value'), '');
  assert.equal((await rowIds()).length, 3);
  await hoverRow(idOf('alpha one'));
  await clickAt(await page(`const r = document.querySelector('[role="button"][data-id="${idOf('alpha one')}"]').getBoundingClientRect();
                             return [r.left + 40, r.top + 16];`));
  await expectHidden();
  assert.equal(xclipOut(env()).toString(), 'alpha one');

  await openPopup();
  key(env(), 'Escape');
  await expectHidden();

  await openPopup();
  await t.p.sleep(600);  // past the grace after an open
  const main = windowId(env(), 'Corvane');
  x(env(), 'xdotool', 'windowactivate', main);
  await expectHidden();
});

test('pin, save, delete, rename and drag show at once, reach the store and last a reopen', async () => {
  await openPopup();
  const [gamma, beta, alpha] = ['gamma three', 'beta two', 'alpha one'].map(idOf);
  await pressInRow(alpha, 'Pin');
  await t.p.waitFor('pinned in the store', async () => sql(db(), `SELECT pinned FROM clips WHERE id=${alpha}`)[0].pinned === 1);
  assert.equal((await rowIds())[0], alpha);

  await pressInRow(beta, 'Save');
  await t.p.waitFor('saved in the store', async () => sql(db(), `SELECT saved FROM clips WHERE id=${beta}`)[0].saved === 1);

  await pressInRow(gamma, 'Rename');
  // Keys typed before the field has focus would go to the search box.
  await t.p.waitFor('title field focused', async () =>
    page('return document.activeElement?.getAttribute("aria-label") === "Title"'));
  x(env(), 'xdotool', 'type', '--delay', '30', 'Greek');
  key(env(), 'Return');
  await t.p.waitFor('title shown', async () => (await rowTexts()).some((s) => s.includes('Greek')));
  assert.equal(await visible(), true);  // Enter in the field picks nothing
  await t.use('popup');
  assert.equal(xclipOut(env()).toString(), 'alpha one');

  await copy('delta four');
  await t.use('popup');
  const delta = idOf('delta four');
  await t.p.waitFor('new row', async () => (await rowIds()).includes(delta));
  await pressInRow(delta, 'Delete');
  await t.p.waitFor('deleted in the store', async () => sql(db(), `SELECT COUNT(*) AS n FROM clips WHERE id=${delta}`)[0].n === 0);
  await t.p.waitFor('row gone', async () => !(await rowIds()).includes(delta));  // after its leave animation

  // Drag the last row above the second one with the real pointer.
  const before = await rowIds();
  const [moved, onto] = [before[2], before[1]];
  const expected = [before[0], moved, onto];
  await dragRow(moved, onto);
  await t.p.waitFor('order stored', async () =>
    page('return localStorage.getItem("corvane.clipPriorityOrder")').then((v) => v !== null));
  await t.p.waitFor('rows reordered', async () => JSON.stringify(await rowIds()) === JSON.stringify(expected));

  key(env(), 'Escape');
  await expectHidden();
  await openPopup();
  assert.deepEqual(await rowIds(), expected);
  assert.ok((await rowTexts()).some((s) => s.includes('Greek')));
  key(env(), 'Escape');
  await expectHidden();
});

test('queue panel, pills and Clear Queue; Saved, Pinned and a chip filter; clearing the history', async () => {
  await openPopup();
  await press('Universal Paste');
  await t.p.waitFor('panel', async () => page('return document.body.innerText.includes("UNIVERSAL PASTE ACTIVE") || document.body.innerText.includes("Universal Paste Active")'));
  await copy('queued one');
  await copy('a queued text that is longer than twenty-five');
  await t.use('popup');
  await t.p.waitFor('pills', async () =>
    page('return [...document.querySelectorAll(\'section[aria-label="Universal Paste"] span\')].map((s) => s.textContent).join("|")')
      .then((s) => s.includes('Next: queued one') && s.includes('a queued text that is lon...')));
  await press('Clear Queue');
  await t.p.waitFor('empty queue', async () => page('return document.body.innerText.includes("Queue is empty.")'));
  await press('Universal Paste');

  await press('Saved');
  await t.p.waitFor('saved only', async () => (await rowIds()).length === 1);
  await press('Pinned');
  await t.p.waitFor('pinned only', async () => (await rowIds()).length === 1);
  await press('Pinned');
  await press('Toggle categories');
  await press('Text', 'document.querySelector(\'[role="dialog"][aria-label="Categories"]\')');
  await t.p.waitFor('sheet closed', async () => page('return !document.querySelector(\'[role="dialog"][aria-label="Categories"]\')'));
  await press('Clear history');
  await press('Delete all');
  await t.p.waitFor('store empty', async () => sql(db(), 'SELECT COUNT(*) AS n FROM clips')[0].n === 0);
  await t.p.waitFor('list empty', async () => page('return document.body.innerText.includes("Copy something to get started")'));
  key(env(), 'Escape');
  await expectHidden();
});

test('hostile texts stay text; a 2 MB text lists as one line and picks whole', async () => {
  await copy('<img src=x onerror="window.__x=1">');
  const big = 'x'.repeat(2 * 1024 * 1024 - 3) + 'end';
  await copy(big);
  await openPopup();
  assert.equal(await page('return window.__x'), null);
  assert.ok((await rowTexts()).some((s) => s.startsWith('<img src=x onerror="window.__x=1">')));
  assert.equal(await page('return document.querySelectorAll(\'section[aria-label="Clips"] img[src="x"]\').length'), 0);
  const heights = await page(`return [...document.querySelectorAll('section[aria-label="Clips"] [role="button"][data-id]')]
                                .map((r) => r.getBoundingClientRect().height)`);
  assert.ok(heights[0] < 100, `the large row is ${heights[0]} px high`);
  x(env(), 'xdotool', 'type', 'xxxxxxxxxxxx');
  await t.p.waitFor('the large row alone', async () => (await rowIds()).length === 1);
  key(env(), 'Return');
  await expectHidden();
  const out = xclipOut(env()).toString();
  assert.equal(out.length, big.length);
  assert.ok(out.endsWith('end'));

  // An image clip whose stored content is a web page, not a picture.
  sql(db(), "INSERT INTO clips (content, category) VALUES ('data:text/html;base64,PHNjcmlwdD53aW5kb3cuX194PTE8L3NjcmlwdD4=', 'image')");
  const bad = sql(db(), "SELECT id FROM clips WHERE content LIKE 'data:text/html%'")[0].id;
  await openPopup();
  await t.p.waitFor('bad row', async () => (await rowIds()).includes(bad));
  const row = `document.querySelector('[role="button"][data-id="${bad}"]')`;
  await t.p.sleep(500);
  assert.equal(await page(`return ${row}.querySelectorAll('img').length`), 0);  // the fallback face
  await pressInRow(bad, 'Download');
  await t.p.waitFor('download failed', async () => page('return document.body.innerText.includes("Couldn\'t save image")'));
  const downloads = `${env().HOME}/Downloads`;
  const fs = await import('node:fs');
  assert.deepEqual(fs.existsSync(downloads) ? fs.readdirSync(downloads) : [], []);
  const before = xclipOut(env()).toString().length;
  await hoverRow(bad);
  // The row shows "Copied" while the pick runs and drops it when the copy is
  // refused; a busy page may take a while to get to the click.
  await page(`window.__copiedMarks = [];
    new MutationObserver(() => {
      const n = document.querySelectorAll('[aria-label="Copied"]').length;
      if (window.__copiedMarks.at(-1) !== n) window.__copiedMarks.push(n);
    }).observe(document.body, { subtree: true, childList: true });`);
  await clickAt(await page(`const r = ${row}.getBoundingClientRect(); return [r.left + 70, r.top + 14];`));
  await t.p.waitFor('the refused pick over', async () =>
    page(`return window.__copiedMarks.some((n) => n > 0) &&
                 document.querySelectorAll('[aria-label="Copied"]').length === 0`));
  assert.equal(await visible(), true);  // the copy was refused: the popup stays open
  await t.use('popup');
  assert.equal(xclipOut(env()).toString().length, before);
  assert.equal(await page('return window.__x'), null);
  key(env(), 'Escape');
  await expectHidden();
});

test('a screenshot of the shown popup has the shell colours and dark text on the rows', async () => {
  await openPopup();
  // The rows in view, with what they show: the list builds its rows as it
  // learns its size, so a row may still come after the popup has settled.
  const shownRows = () => page(`const ratio = window.devicePixelRatio || 1;
    const box = document.querySelector('section[aria-label="Clips"]').getBoundingClientRect();
    const rows = [...document.querySelectorAll('section[aria-label="Clips"] [role="button"][data-id]')]
      .map((r) => [r.getBoundingClientRect(), r.textContent.length])
      .filter(([b]) => b.bottom <= box.bottom)
      .map(([b, n]) => [b.left * ratio, b.top * ratio, b.width * ratio, b.height * ratio, n]);
    return { rows, running: document.getAnimations().some((a) => a.playState === 'running') };`);
  // The picture counts only when the rows were the same, and at rest, on
  // both sides of it.
  let img;
  let rects;
  await t.p.waitFor('rows unchanged across a screenshot', async () => {
    const before = await shownRows();
    img = decodePng(Buffer.from(await t.p.session.takeScreenshot(), 'base64'));
    const after = await shownRows();
    rects = after.rows;
    return rects.length > 0 && !before.running && !after.running &&
      JSON.stringify(after.rows) === JSON.stringify(before.rows);
  }, 20000);
  const at = (px, py) => {
    const i = (Math.round(py) * img.width + Math.round(px)) * 4;
    return [img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]];
  };
  // The shell's cream at the header's empty middle.
  const [r, g, b] = at(img.width / 2, 30);
  assert.ok(r > 220 && g > 210 && b > 190, `header pixel ${r},${g},${b}`);
  assert.ok(rects.length > 0);
  for (const [left, top, w, h] of rects) {
    let dark = 0;
    for (let yy = top + 4; yy < top + h - 4; yy++)
      for (let xx = left + 4; xx < left + w - 4; xx++) {
        const [pr, pg, pb] = at(xx, yy);
        if (pr + pg + pb < 200) dark++;
      }
    assert.ok(dark > 10, `row at ${top} has ${dark} dark pixels`);
  }
  key(env(), 'Escape');
  await expectHidden();
});

test('a long list shows the rows at each place as it scrolls, in order, and drags a row', async () => {
  // Newer than every clip before them, "long list 00" the newest.
  const texts = Array.from({ length: 60 }, (_, i) => `long list ${String(i).padStart(2, '0')}`);
  sql(db(), `INSERT INTO clips (content, category, created_at) VALUES ${texts
    .map((c, i) => `('${c}', 'text', datetime('now', '+${120 - i} seconds'))`).join(',')}`);
  await openPopup();
  await t.p.waitFor('the long list', async () => (await rowTexts())[0]?.includes('long list 00'));
  const built = (await rowIds()).length;
  assert.ok(built < 30, `${built} rows built of 60`);
  const listed = (n) => idOf(texts[n]);

  // The rows built at each place are the ones that stand there, in order.
  for (const n of [20, 45, 5]) {
    await page(`const l = document.querySelector('section[aria-label="Clips"]');
                l.style.scrollBehavior = 'auto'; l.scrollTop = 4 + arguments[0] * 80;`, n);
    await t.p.waitFor(`row ${n} built`, async () => (await rowIds()).includes(listed(n)));
    const ids = await rowIds();
    const at = ids.indexOf(listed(n));
    assert.deepEqual(ids.slice(at, at + 3), [listed(n), listed(n + 1), listed(n + 2)]);
    assert.equal(ids.length, built);
  }

  await page(`document.querySelector('section[aria-label="Clips"]').scrollTop = 0`);
  await t.p.waitFor('back at the top', async () => (await rowIds())[0] === listed(0));
  await settled();
  await dragRow(listed(2), listed(1));
  await t.p.waitFor('rows reordered', async () =>
    JSON.stringify((await rowIds()).slice(0, 3)) === JSON.stringify([listed(0), listed(2), listed(1)]));
  key(env(), 'Escape');
  await expectHidden();
});

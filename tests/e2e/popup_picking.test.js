// Which clip Enter writes back, as a new user meets it: after copies made
// while the popup was hidden, after a search, and with the pointer resting
// over the list as rows move under it; and an image row whose size pill
// stays on one line.
import { beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { programPerFile } from './harness.js';
import { key, x } from './desktop.js';
import { decodePng, encodePng, patternPixels, sql, xclipOut } from './capture_helpers.js';
import { popupHelpers } from './popup_helpers.js';

const t = programPerFile();
const { env, db, hideLeftOpen, copy, page, rowTexts, rowIds, openPopup, expectHidden, hoverRow, idOf } =
  popupHelpers(t);

beforeEach(hideLeftOpen);

// The rows the hidden popup has drawn (its list stays built between opens).
const drawnCount = () => page('return document.querySelectorAll(\'section[aria-label="Clips"] [role="button"][data-id]\').length');
const selectedId = () =>
  page('return Number(document.querySelector(\'section[aria-label="Clips"] [role="button"][aria-current="true"]\')?.dataset.id)');

async function typeSearch(text) {
  x(env(), 'xdotool', 'type', '--delay', '40', text);
  await t.p.waitFor(`the search "${text}"`, async () =>
    page('return document.querySelector(\'input[aria-label="Search Clipboard"]\').value').then((v) => v === text));
}

async function pickWithEnter() {
  key(env(), 'Return');
  await expectHidden();
  return xclipOut(env()).toString();
}

test('Enter after the shortcut writes back the newest of three copies made while the popup was hidden', async () => {
  await copy('first copy');
  await openPopup();
  key(env(), 'Escape');
  await expectHidden();
  // Each copy reaches the hidden popup's list before the next one.
  for (const [text, n] of [['second copy', 2], ['third copy', 3]]) {
    await copy(text);
    await t.use('popup');
    await t.p.waitFor(`${n} rows in the hidden popup`, async () => (await drawnCount()) === n);
  }
  await openPopup();
  assert.equal(await selectedId(), idOf('third copy'));
  assert.equal(await page('return document.querySelector(\'section[aria-label="Clips"]\').scrollTop'), 0);
  assert.equal(await pickWithEnter(), 'third copy');
});

test('a search after going down the list picks its newest match', async () => {
  for (const text of ['fruit apple', 'fruit banana', 'fruit cherry']) await copy(text);
  await openPopup();
  for (let i = 0; i < 4; i++) key(env(), 'Down');
  await t.p.waitFor('the fifth row selected', async () => (await selectedId()) === (await rowIds())[4]);
  await typeSearch('copy');
  await t.p.waitFor('three matches', async () => (await rowIds()).length === 3);
  assert.equal(await pickWithEnter(), 'third copy');
});

test('with the pointer resting over the list, a search that moves rows under it still picks the first match', async () => {
  for (const text of ['stone red', 'paper blue', 'stone green', 'paper gold', 'stone white']) await copy(text);
  await openPopup();
  // The pointer selects the third row by moving onto it, then rests there.
  const green = idOf('stone green');
  assert.equal((await rowIds())[2], green);
  await hoverRow(green);
  await typeSearch('stone');
  // "stone red" moves up under the pointer, into the third place.
  await t.p.waitFor('three matches', async () => (await rowTexts()).length === 3);
  assert.equal((await rowIds())[2], idOf('stone red'));
  assert.equal(await selectedId(), idOf('stone white'));
  assert.equal(await pickWithEnter(), 'stone white');
});

test('a screenshot of the popup with an image row selected shows its size pill on one line', async () => {
  // Copied two days ago: its time reads as a date, the longest time text.
  const png = encodePng(patternPixels(120, 90)).toString('base64');
  sql(db(), `INSERT INTO clips (content, category, created_at)
             VALUES ('data:image/png;base64,${png}', 'image', datetime('now', '-2 days'))`);
  const image = sql(db(), "SELECT id FROM clips WHERE category = 'image'")[0].id;
  await openPopup();
  // Listed alone, and selected by the pointer too (the pointer shows its actions as well).
  await typeSearch('ima');
  await t.p.waitFor('the image row alone', async () => JSON.stringify(await rowIds()) === JSON.stringify([image]));
  await hoverRow(image);
  // The pill's box and line height, read on both sides of the screenshot so
  // that the picture shows the row as measured.
  const pill = () => page(`const row = document.querySelector('[role="button"][data-id="' + arguments[0] + '"]');
    const el = [...row.querySelectorAll('span')].find((s) => /^[0-9.]+ (B|KB|MB)$/.test(s.textContent.trim()));
    if (!el) return null;
    const r = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    const line = style.lineHeight === 'normal' ? parseFloat(style.fontSize) * 1.2 : parseFloat(style.lineHeight);
    const ratio = window.devicePixelRatio || 1;
    return { text: el.textContent.trim(), box: [r.left * ratio, r.top * ratio, r.width * ratio, r.height * ratio],
             height: r.height - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom), line };`, image);
  let img;
  let seen;
  await t.p.waitFor('the pill unchanged across a screenshot', async () => {
    const first = await pill();
    img = decodePng(Buffer.from(await t.p.session.takeScreenshot(), 'base64'));
    seen = await pill();
    return first !== null && JSON.stringify(first) === JSON.stringify(seen);
  }, 20000);
  assert.ok(seen.height < 1.6 * seen.line, `the pill "${seen.text}" is ${seen.height} px high, its line ${seen.line} px`);
  // Its text is drawn inside its box: some pixels there stand out from the pill's own colour.
  const [left, top, w, h] = seen.box.map(Math.round);
  const at = (px, py) => img.rgba.subarray((py * img.width + px) * 4, (py * img.width + px) * 4 + 3);
  const ground = at(left + 1, top + 1);
  let ink = 0;
  for (let yy = top + 1; yy < top + h - 1; yy++)
    for (let xx = left + 1; xx < left + w - 1; xx++) {
      const c = at(xx, yy);
      if (Math.abs(c[0] - ground[0]) + Math.abs(c[1] - ground[1]) + Math.abs(c[2] - ground[2]) > 90) ink++;
    }
  assert.ok(ink > 10, `${ink} text pixels in the pill`);
  key(env(), 'Escape');
  await expectHidden();
});

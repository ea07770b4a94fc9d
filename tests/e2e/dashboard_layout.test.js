// The dashboard's drawing in the real program, where only the engine's own
// layout and paint can tell: an expanded timer island on every card size,
// what cards paint beyond their edges inside the board's skipped-card boxes, and the update
// dialog's entrance. CORVANE_SHOTS=<folder> keeps the screenshots taken.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';
import { invoke, programPerFile } from './harness.js';
import { geometry, windowId, x } from './desktop.js';
import { dashboardAfterTour, pagesOf } from './pages.js';
import { sql, storeFile, waitFor, waitForSetup } from './capture_helpers.js';

const t = programPerFile();
const s = () => t.p.session;
const pages = () => pagesOf(t.p);
const db = () => storeFile(t.p.env);

const onBoard = () => dashboardAfterTour(t.p);

async function seed(rows) {
  await waitForSetup(db());
  const values = rows.map(([text, expires]) => `('${text}', 'text', ${expires ?? 'NULL'})`).join(', ');
  sql(db(), `DELETE FROM clips; INSERT INTO clips (content, category, expires_at) VALUES ${values};`);
  await invoke(s(), 'plugin:event|emit', { event: 'settings-changed', payload: { kind: 'clips-cleared' } });
  await waitFor('the seeded cards', async () =>
    (await s().executeScript('return document.querySelectorAll(".card-board .clip-card").length')) === rows.length);
}

// The pointer off the window, so no card is hovered, tilted or lit.
function pointerAway() {
  const g = geometry(t.p.env, windowId(t.p.env, 'Corvane'));
  x(t.p.env, 'xdotool', 'mousemove', String(g.x + g.width + 40), String(g.y + g.height + 40));
}

// Resolves once nothing in the page animates and `selector` keeps its box over two frames.
const SETTLED = `const [selector, done] = [arguments[0], arguments[arguments.length - 1]];
  const box = () => [...document.querySelectorAll(selector)].map((el) => JSON.stringify(el.getBoundingClientRect())).join();
  const a = box();
  requestAnimationFrame(() => requestAnimationFrame(() =>
    done(box() === a && !document.getAnimations().some((an) => an.playState === 'running' && an.effect?.getComputedTiming().iterations !== Infinity))));`;
async function settled(selector) {
  await waitFor(`${selector} at rest`, async () => s().executeAsyncScript(SETTLED, selector));
}

async function screenshot(name) {
  const png = Buffer.from(await s().takeScreenshot(), 'base64');
  if (process.env.CORVANE_SHOTS) {
    fs.mkdirSync(process.env.CORVANE_SHOTS, { recursive: true });
    fs.writeFileSync(path.join(process.env.CORVANE_SHOTS, `${name}.png`), png);
  }
  return PNG.sync.read(png);
}

const in_hour = () => Math.floor(Date.now() / 1000) + 3600;

test('an expanded timer island stays clear of its header and leaves the whole card inside its box, on every size', async () => {
  await onBoard();
  // Texts for a mini, a small, a medium and a tall card.
  const texts = { mini: 'short timed', small: 'timed '.repeat(8), medium: 'timed '.repeat(20), tall: 'timed '.repeat(50) };
  await seed(Object.values(texts).map((text) => [text, in_hour()]));
  pointerAway();
  for (const [size, text] of Object.entries(texts)) {
    const id = Number(sql(db(), `SELECT id FROM clips WHERE content='${text}'`)[0].id);
    const card = `.clip-card[data-id="${id}"]`;
    await s().executeScript(`document.querySelector('${card} [aria-label="Expand timer"]').click()`);
    await waitFor(`the ${size} island open`, async () =>
      s().executeScript(`return !!document.querySelector('${card} [role="dialog"][aria-label="Timer controls"]')`));
    await settled(`${card} .timer-island`);
    const m = await s().executeScript(
      `const card = document.querySelector(arguments[0]);
       const box = (el) => el.getBoundingClientRect().toJSON();
       const header = card.querySelector('.clip-header');
       const shown = (el) => { const r = el.getBoundingClientRect(), st = getComputedStyle(el);
         return r.width > 0 && r.height > 0 && st.visibility !== 'hidden'; };
       // What the card shows below the island: its title row, text and footer with their controls.
       const parts = [...card.querySelectorAll('.clip-header > *, .clip-time, .clip-content, .clip-footer, .clip-footer button')].filter(shown);
       return {
         size: [...card.classList].find((c) => /^card-(mini|small|medium|tall)$/.test(c)),
         card: box(card),
         island: box(card.querySelector('.timer-island')),
         headerContent: Math.min(...[...header.children].filter(shown).map((el) => box(el).top)),
         parts: parts.map((el) => ({ what: el.className || el.tagName, ...box(el) })),
       };`,
      card,
    );
    await screenshot(`island-${size}`);
    assert.equal(m.size, `card-${size}`);
    // The pill takes its content's size in whole pixels, so it may reach half a pixel further.
    assert.ok(m.island.bottom <= m.headerContent + 1, `${size}: the island (bottom ${m.island.bottom}) clears the header's title row and badge (top ${m.headerContent})`);
    for (const part of m.parts)
      assert.ok(part.top >= m.card.top - 0.5 && part.bottom <= m.card.bottom + 0.5 && part.left >= m.card.left - 0.5 && part.right <= m.card.right + 0.5,
        `${size}: ${part.what} ${JSON.stringify(part)} lies inside the card ${JSON.stringify(m.card)}`);
    await s().executeScript(`document.querySelector('${card} [aria-label="Collapse timer"]').click()`);
    await waitFor(`the ${size} island collapsed`, async () =>
      s().executeScript(`return !!document.querySelector('${card} [aria-label="Expand timer"]')`));
  }
});

test("the board's boxes for skipping cards never cut what a card paints beyond its edges", async () => {
  await onBoard();
  await seed(['first', 'second card', 'a third card with more text on it', 'fourth'].map((text) => [text]));
  pointerAway();
  await settled('.card-board .clip-card');
  const cards = await s().executeScript(`return [...document.querySelectorAll('.card-board .clip-card')].map((card) => ({
      card: card.getBoundingClientRect().toJSON(),
      drawing: card.querySelector('.clip-drawing')?.getBoundingClientRect().toJSON() ?? null }));`);
  const shot = await screenshot('board');
  const scale = shot.width / (await s().executeScript('return innerWidth'));
  // The mean brightness of a box of the screenshot (in page pixels): it
  // evens out the page's noise texture.
  const light = (left, top, width, height) => {
    let sum = 0, n = 0;
    for (let py = Math.round(top * scale); py < Math.round((top + height) * scale); py++)
      for (let px = Math.round(left * scale); px < Math.round((left + width) * scale); px++) {
        const i = (py * shot.width + px) * 4;
        sum += (shot.data[i] + shot.data[i + 1] + shot.data[i + 2]) / 3;
        n++;
      }
    return sum / n;
  };
  assert.equal(cards.length, 4);
  for (const [i, { card, drawing }] of cards.entries()) {
    // The shadow under the card, against the bare page further down.
    const under = light(card.left + 20, card.bottom + 2, card.width - 40, 3);
    const page = light(card.left + 20, card.bottom + 60, card.width - 40, 3);
    assert.ok(under < page - 2, `card ${i}: its shadow shows under it (${under.toFixed(1)} against the page's ${page.toFixed(1)})`);
    // The clip drawn over its top edge, against the page beside it.
    assert.ok(drawing && drawing.top < card.top - 8, `card ${i} has a clip over its top edge`);
    const clip = light(drawing.left + drawing.width / 4, drawing.top + 3, drawing.width / 2, (card.top - drawing.top) / 2);
    const beside = light(card.left + 2, drawing.top + 3, 6, (card.top - drawing.top) / 2);
    assert.ok(Math.abs(clip - beside) > 20, `card ${i}: its clip shows above it (${clip.toFixed(1)} beside ${beside.toFixed(1)})`);
  }
});

test("the update dialog's version badge pops in and its list slides in item by item", async () => {
  await onBoard();
  pointerAway();
  // The dashboard reads the manifest once as it opens: answer it in the page,
  // then open the dashboard again in the same page (to the notch page, a
  // page that only reads, and back), so it asks.
  await s().executeScript(`window.fetch = async () => new Response(JSON.stringify({ version: '9.0.0', notes: 'Faster boards' }), { status: 200 });
    const away = document.createElement('a'); away.href = '/notch'; document.body.append(away); away.click();`);
  await waitFor('the dashboard gone', async () => s().executeScript('return !document.querySelector("nav[aria-label=\\"Filter clips\\"]")'));
  await s().executeScript('history.back()');
  const DIALOG = '[role="dialog"][aria-labelledby="upd-title"]';
  await waitFor('the update dialog', async () => s().executeScript(`return !!document.querySelector('${DIALOG}.is-shown')`));
  // Their timing as the engine runs it, read in the same frame the dialog showed in.
  const entrance = await s().executeScript(
    `const dialog = document.querySelector(arguments[0]);
     // Keyframe names come scoped to their component: the name's own part.
     const timing = (el) => el.getAnimations().map((a) => ({ name: a.animationName.replace(/^svelte-[a-z0-9]+-/, ''), delay: a.effect.getTiming().delay, duration: a.effect.getTiming().duration }));
     return { badge: timing(dialog.querySelector('.upd-badge')), items: [...dialog.querySelectorAll('.upd-list li')].map(timing) };`,
    DIALOG,
  );
  await screenshot('update-entering');
  assert.deepEqual(entrance.badge, [{ name: 'badge-pop', delay: 450, duration: 420 }]);
  assert.equal(entrance.items.length, 5, 'the notes and four items');
  entrance.items.forEach((item, i) => assert.deepEqual(item, [{ name: 'item-in', delay: 180 + 45 * i, duration: 400 }], `item ${i}`));
  // Frames of the entrance, held at moments of its own clock: the first item
  // on its way while the last waits and the badge is not yet there, then the
  // badge popping out with the list in.
  const frameAt = (ms) =>
    s().executeScript(
      `const dialog = document.querySelector(arguments[0]);
       for (const a of document.getAnimations().filter((a) => dialog.contains(a.effect?.target))) { a.pause(); a.currentTime = arguments[1]; }
       const m = getComputedStyle(dialog.querySelector('.upd-badge')).transform;
       return { items: [...dialog.querySelectorAll('.upd-list li')].map((li) => Number(getComputedStyle(li).opacity)),
                scale: m === 'none' ? 1 : Number(m.slice(7).split(',')[0]) };`,
      DIALOG,
      ms,
    );
  const early = await frameAt(250);
  await screenshot('update-at-250ms');
  assert.ok(early.items[0] > 0 && early.items[4] === 0 && early.scale === 0, `at 250 ms ${JSON.stringify(early)}`);
  const later = await frameAt(700);
  await screenshot('update-at-700ms');
  assert.ok(later.scale > 0.5 && later.items.every((o) => o > 0.9), `at 700 ms ${JSON.stringify(later)}`);
  await s().executeScript(`const dialog = document.querySelector(arguments[0]);
    for (const a of document.getAnimations().filter((a) => dialog.contains(a.effect?.target))) a.play();`, DIALOG);
  await settled(`${DIALOG} .upd-card`);
  await screenshot('update-shown');
  const end = await s().executeScript(
    `const dialog = document.querySelector(arguments[0]);
     const identity = (transform) => transform === 'none' || transform === 'matrix(1, 0, 0, 1, 0, 0)';
     const look = (el) => { const st = getComputedStyle(el); return [st.opacity, identity(st.transform)]; };
     return { badge: look(dialog.querySelector('.upd-badge')), items: [...dialog.querySelectorAll('.upd-list li')].map(look) };`,
    DIALOG,
  );
  assert.deepEqual(end.badge, ['1', true], 'the badge at its full size');
  for (const item of end.items) assert.deepEqual(item, ['1', true], 'every item in its place');
  await pages().clickRole('button', 'Later');
  await waitFor('the dialog gone', async () => s().executeScript(`return !document.querySelector('${DIALOG}')`));
});

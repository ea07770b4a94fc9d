// The spaces strip in the real program: in the 900 px window its chips run
// past the right edge, and real X wheel turns (buttons 4 and 5 up and down,
// 6 and 7 sideways) and Tab bring the rest into sight, with or without cards.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { programPerFile } from './harness.js';
import { geometry, windowId, x } from './desktop.js';
import { dashboardAfterTour, pagesOf } from './pages.js';
import { storeFile, waitFor, waitForSetup, xclipCopy } from './capture_helpers.js';

const t = programPerFile();
const s = () => t.p.session;
const pages = () => pagesOf(t.p);

const STRIP = 'nav[aria-label="Filter clips"]';

const onBoard = () => dashboardAfterTour(t.p);

const stripLeft = () => s().executeScript(`return document.querySelector('${STRIP}').scrollLeft`);

// The strip at rest: the same scroll offset over ten frames, so a glide that
// an effect starts after the scroll has had its time to show.
async function stripAtRest() {
  const resting = `const done = arguments[arguments.length - 1];
    const strip = document.querySelector('${STRIP}');
    let frames = 0, last = strip.scrollLeft;
    const step = () => {
      if (strip.scrollLeft !== last) return done(false);
      if (++frames === 10) return done(true);
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);`;
  await waitFor('the strip at rest', async () => await s().executeAsyncScript(resting));
  return stripLeft();
}

// Where the pointer goes for the strip: the middle of its box on the screen.
async function overStrip() {
  const [left, top, width, height] = await s().executeScript(
    `const r = document.querySelector('${STRIP}').getBoundingClientRect(); return [r.left, r.top, r.width, r.height];`,
  );
  const g = geometry(t.p.env, windowId(t.p.env, 'Corvane'));
  x(t.p.env, 'xdotool', 'mousemove', String(Math.round(g.x + left + width / 2)), String(Math.round(g.y + top + height / 2)));
}

// Turns the wheel (X button 4 up, 5 down, 6 left, 7 right) until the strip
// has moved past `from` in that direction: one notch may land while a frame
// is still being drawn and the first may go to a window not yet under the pointer.
async function turnUntilMoved(button, from) {
  const forward = button === 5 || button === 7;
  await waitFor(`the strip scrolled by wheel button ${button}`, async () => {
    x(t.p.env, 'xdotool', 'click', String(button));
    const now = await stripLeft();
    return forward ? now > from : now < from;
  });
}

// How much of the chip named `label` lies outside the strip's visible box or
// under the fades at its edges (44 px wide where more chips lie beyond), in px.
const chipHidden = (label) =>
  s().executeScript(
    `const strip = document.querySelector('${STRIP}');
     const chip = [...strip.querySelectorAll('button')].find((b) => b.textContent.replace(/\\s+/g, ' ').trim().startsWith(arguments[0]));
     const a = strip.getBoundingClientRect(), b = chip.getBoundingClientRect();
     const room = strip.scrollWidth - strip.clientWidth;
     const start = a.left + (strip.scrollLeft > 1 ? 44 : 0), end = a.right - (strip.scrollLeft < room - 1 ? 44 : 0);
     return Math.max(0, start - b.left) + Math.max(0, b.right - end);`,
    label,
  );

async function wheelsThroughStrip() {
  await overStrip();
  const start = await stripAtRest();
  await turnUntilMoved(5, start);
  const down = await stripAtRest();
  assert.ok(down > start, `a wheel turn down moved the strip on and it stayed (at ${down}, from ${start})`);
  await turnUntilMoved(4, down);
  const up = await stripAtRest();
  assert.ok(up < down, `a wheel turn up moved it back and it stayed (at ${up}, from ${down})`);
  await turnUntilMoved(7, up);
  const right = await stripAtRest();
  assert.ok(right > up, `a sideways turn moved it and it stayed (at ${right}, from ${up})`);
  // Wheel on to the end: the Add chip comes whole into sight.
  await waitFor('the Add chip in sight', async () => {
    x(t.p.env, 'xdotool', 'click', '5');
    return (await chipHidden('+ Add')) === 0;
  });
  await stripAtRest();
  assert.equal(await chipHidden('+ Add'), 0, 'the Add chip stays in sight');
}

test('wheel turns scroll the strip of an empty history, and it stays where they left it', async () => {
  await onBoard();
  await waitForSetup(storeFile(t.p.env));
  await pages().waitForText('No clips here yet');
  assert.ok((await chipHidden('+ Add')) > 0, 'the Add chip starts out of sight in the 900 px window');
  await wheelsThroughStrip();
});

test('with cards on the board too, and Tab brings a hidden chip into sight', async () => {
  await onBoard();
  for (const text of ['strip one', 'strip two']) await xclipCopy(t.p.env, text);
  await pages().waitForText('strip two');
  await s().executeScript(`document.querySelector('${STRIP}').scrollLeft = 0`);
  await stripAtRest();
  await wheelsThroughStrip();

  // Back to the start, then from the search field along the strip with Tab.
  await s().executeScript(`document.querySelector('${STRIP}').scrollTo({ left: 0 })`);
  await stripAtRest();
  assert.ok((await chipHidden('+ Add')) > 0, 'the Add chip is out of sight again');
  await s().executeScript('document.querySelector(\'input[placeholder="Search clips"]\').focus()');
  await waitFor('the Add chip focused', async () => {
    x(t.p.env, 'xdotool', 'key', 'Tab');
    return s().executeScript(`return document.activeElement?.textContent.replace(/\\s+/g, ' ').trim() === '+ Add'`);
  });
  await stripAtRest();
  assert.equal(await chipHidden('+ Add'), 0, 'the focused Add chip shows whole');
});

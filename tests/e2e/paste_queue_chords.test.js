// The paste queue driven the way a person drives it: Control, Shift and V
// pressed as physical keys a few ms apart, held 80 to 150 ms, one press
// every 120 to 700 ms, while the program is still pasting the texts of the
// presses before. Whatever the rhythm, the field gets exactly the queued
// texts, each once and in order, and none of the person's own keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { invoke, programPerFile } from './harness.js';
import { KEYCODE, chordSteps, copyText, pressKeys, startPasteTarget } from './desktop.js';

const t = programPerFile();
const call = async (cmd, args) => {
  const r = await invoke(t.p.session, cmd, args);
  assert.ok(r.ok, `${cmd}: ${r.error}`);
  return r.value;
};
const queued = async () => (await call('get_queue_items')).length;

// The same rhythm on every run.
function seededRandom(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let r = Math.imul(s ^ (s >>> 15), 1 | s);
    r = (r + Math.imul(r ^ (r >>> 7), 61 | r)) ^ r;
    return ((r ^ (r >>> 14)) >>> 0) / 4294967296;
  };
}

const PASTE_CHORD = [KEYCODE.control, KEYCODE.shift, KEYCODE.v];
const TEXTS_PER_ROUND = 10;

// Presses for one round: a few more than queued, each held 80-150 ms and
// begun 120-700 ms after the one before.
function roundSteps(random, presses) {
  const steps = [];
  for (let i = 0; i < presses; i++) {
    const hold = 80 + Math.round(random() * 70);
    const spacing = 120 + Math.round(random() * 580);
    const chord = chordSteps(PASTE_CHORD, hold);
    const pressing = 2 * 2 * 15 + hold;
    steps.push(...chord, `w${Math.max(0, spacing - pressing)}`);
  }
  return steps;
}

// Queues the round's texts by copying them in another program.
async function queueTexts(texts) {
  for (const [i, text] of texts.entries()) {
    await copyText(t.p.env, text);
    await t.p.waitFor(`"${text}" queued`, async () => (await queued()) === i + 1);
  }
}

// Once the series is over the program works through the presses it took.
// What is left when the queue has stayed put for longer than a paste waits
// for its target is pasted by single presses, each once the one before has
// been handled. Answers how many texts the series left.
async function pasteTheRest() {
  let left = await queued();
  for (let still = Date.now(); left > 0 && Date.now() - still < 4000; await t.p.sleep(200)) {
    const now = await queued();
    if (now !== left) still = Date.now();
    left = now;
  }
  const afterSeries = left;
  for (let taps = 0; left > 0 && taps < 3 * TEXTS_PER_ROUND; taps++) {
    await pressKeys(t.p.env, chordSteps(PASTE_CHORD, 100));
    const before = left;
    await t.p.waitFor('the press handled', async () => (left = await queued()) < before, 6000)
      .catch(() => {});
  }
  return afterSeries;
}

async function rounds(c, first, count) {
  await t.use('main');
  await call('set_universal_paste', { enable: true });
  await call('clear_queue');
  const target = await startPasteTarget(t.p.env, t.p.waitFor);
  const random = seededRandom(first + 1);
  try {
    let expected = '';
    for (let round = first; round < first + count; round++) {
      const texts = Array.from({ length: TEXTS_PER_ROUND }, (_, i) => `r${round}-${i};`);
      await queueTexts(texts);
      await target.focus();
      await pressKeys(t.p.env, roundSteps(random, TEXTS_PER_ROUND + 2));
      const afterSeries = await pasteTheRest();
      c.diagnostic(`round ${round}: ${afterSeries} of ${texts.length} left after the series`);
      expected += texts.join('');
      await t.p.waitFor(`round ${round} pasted`, async () => target.text().length >= expected.length);
      assert.equal(target.text(), expected, `round ${round}`);
      assert.equal(await queued(), 0);
    }
  } finally {
    target.stop();
    await call('set_universal_paste', { enable: false });
  }
}

test('ten rounds of a person\'s Control+Shift+V paste exactly the queued texts', (c) => rounds(c, 0, 10));

test('ten more rounds, in another rhythm, paste exactly the queued texts', (c) => rounds(c, 10, 10));

import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { invoke, programPerFile } from './harness.js';
import { copyText, key, recordEvents, seenEvents, startPasteTarget } from './desktop.js';

const t = programPerFile();
const call = async (cmd, args) => {
  const r = await invoke(t.p.session, cmd, args);
  assert.ok(r.ok, `${cmd}: ${r.error}`);
  return r.value;
};

test('queued copies are pasted one per press into another program, oldest first', async () => {
  await t.use('main');
  await recordEvents(t.p.session);
  await call('set_universal_paste', { enable: true });
  for (const [i, text] of ['a', 'b', 'c'].entries()) {
    await copyText(t.p.env, text);
    await t.p.waitFor(`"${text}" queued`, async () => (await call('get_queue_items')).length === i + 1);
  }
  assert.deepEqual(await call('get_queue_items'), ['a', 'b', 'c']);
  const clipsBefore = (await call('get_clips')).length;

  const target = await startPasteTarget(t.p.env, t.p.waitFor);
  try {
    await target.focus();
    key(t.p.env, 'ctrl+shift+v', 'ctrl+shift+v', 'ctrl+shift+v');
    await t.p.waitFor('"abc" typed', async () => target.text() === 'abc');
    assert.ok(!target.keys().includes('ctrl+shift+v'), 'the grab keeps the shortcut from the target');
    assert.deepEqual(await call('get_queue_items'), []);

    // An empty queue only says so.
    key(t.p.env, 'ctrl+shift+v');
    await t.p.waitFor('queue-empty', async () =>
      (await seenEvents(t.p.session)).some(([name]) => name === 'queue-empty'));
    await t.p.sleep(1200);  // longer than the watcher's repeat window
    assert.equal(target.text(), 'abc');
    assert.equal((await call('get_clips')).length, clipsBefore, 'pasted texts are not new clips');

    // Switched off, the combination is not grabbed and reaches the target.
    await call('set_universal_paste', { enable: false });
    await target.focus();
    key(t.p.env, 'ctrl+shift+v');
    await t.p.waitFor('key reached the target', async () => target.keys().includes('ctrl+shift+v'));
  } finally {
    target.stop();
  }
});

// Presses as fast as a user can make them, in series and as separate taps:
// each queued text is pasted exactly once, in order, however many presses
// the program drops or its own paste keys meet the user's.
test('fast presses paste every queued text exactly once, in order', async (c) => {
  await t.use('main');
  await call('set_universal_paste', { enable: true });
  await call('clear_queue');
  const target = await startPasteTarget(t.p.env, t.p.waitFor);
  try {
    let expected = '';
    for (const [round, delay] of [40, 150, 400].entries()) {
      const texts = Array.from({ length: 10 }, (_, i) => `<${round}.${i}>`);
      for (const [i, text] of texts.entries()) {
        await copyText(t.p.env, text);
        await t.p.waitFor(`"${text}" queued`, async () => (await call('get_queue_items')).length === i + 1);
      }
      await target.focus();
      // One series of presses `delay` ms apart, a few more than queued.
      execFileSync('xdotool', ['key', '--delay', String(delay), ...Array(texts.length + 2).fill('ctrl+shift+v')],
        { env: t.p.env, timeout: 120000 });
      // The program works through the presses it took; once the queue has
      // stayed put for longer than a paste waits for its target, single taps
      // until it is empty, each after the program has handled the one before.
      let left = (await call('get_queue_items')).length;
      for (let still = Date.now(); Date.now() - still < 4000; await t.p.sleep(200)) {
        const now = (await call('get_queue_items')).length;
        if (now !== left) still = Date.now();
        left = now;
      }
      const afterSeries = left;
      let taps = 0;
      for (; left > 0 && taps < 3 * texts.length; taps++) {
        key(t.p.env, 'ctrl+shift+v');
        const before = left;
        await t.p.waitFor('the tap handled', async () => {
          left = (await call('get_queue_items')).length;
          return left < before;
        }, 6000).catch(() => {});
      }
      c.diagnostic(`presses ${delay} ms apart: ${afterSeries} of ${texts.length} left after the series, ${taps} taps`);
      expected += texts.join('');
      await t.p.waitFor(`round ${round} pasted`, async () => target.text().length >= expected.length);
      assert.equal(target.text(), expected);
      assert.deepEqual(await call('get_queue_items'), []);
    }
  } finally {
    target.stop();
    await call('set_universal_paste', { enable: false });
  }
});

import { test } from 'node:test';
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

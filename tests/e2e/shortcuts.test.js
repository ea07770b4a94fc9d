import { test } from 'node:test';
import assert from 'node:assert/strict';
import { invoke, programPerFile } from './harness.js';
import { key, startPasteTarget } from './desktop.js';

const t = programPerFile();
const popupVisible = async () =>
  (await invoke(t.p.session, 'plugin:window|is_visible', { label: 'popup' })).value;

test('a new popup shortcut frees the old combination and grabs the new one', async () => {
  await t.use('main');
  const target = await startPasteTarget(t.p.env, t.p.waitFor);
  try {
    const r = await invoke(t.p.session, 'update_shortcut', { shortcutStr: 'Alt+Shift+KeyK' });
    assert.deepEqual(r, { ok: true, value: null });
    assert.equal((await invoke(t.p.session, 'get_shortcut')).value, 'Alt+Shift+KeyK');

    await target.focus();
    key(t.p.env, 'ctrl+shift+b');
    await t.p.waitFor('old combination reaches the target', async () =>
      target.keys().includes('ctrl+shift+b'));
    assert.equal(await popupVisible(), false);

    key(t.p.env, 'alt+shift+k');
    await t.p.waitFor('popup shown by the new shortcut', popupVisible);
    await t.p.sleep(300);
    key(t.p.env, 'alt+shift+k');
    await t.p.waitFor('popup hidden', async () => (await popupVisible()) === false);
  } finally {
    target.stop();
  }
});

test('the paste-next combination is refused as popup shortcut', async () => {
  await t.use('main');
  for (const shortcutStr of ['Control+Shift+KeyV', 'shift+ctrl+v']) {
    const r = await invoke(t.p.session, 'update_shortcut', { shortcutStr });
    assert.deepEqual(r, {
      ok: false,
      error: 'That shortcut is used by the Universal Paste Queue. Pick a different one.',
    });
  }
  assert.equal((await invoke(t.p.session, 'get_shortcut')).value, 'Alt+Shift+KeyK');
  const r = await invoke(t.p.session, 'update_paste_queue_shortcut', { shortcutStr: 'Alt+Shift+KeyK' });
  assert.deepEqual(r, { ok: false, error: 'That shortcut already opens Corvane. Pick a different one.' });
});

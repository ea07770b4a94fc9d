// Shortcuts and the paste keystroke under keyboard layouts other than US,
// pressed as physical keys: a layout without Latin letters (Russian, set
// before the program starts and switched to while it runs) and one whose
// letters sit elsewhere (French AZERTY).
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { invoke, programPerFile } from './harness.js';
import { KEYCODE, chordSteps, copyText, pressKeys, startPasteTarget } from './desktop.js';

const setLayout = (env, layout) => execFileSync('setxkbmap', [layout], { env, timeout: 10000 });
const t = programPerFile({ beforeStart: (desktop) => setLayout(desktop.env, 'ru') });
const call = async (cmd, args) => {
  const r = await invoke(t.p.session, cmd, args);
  assert.ok(r.ok, `${cmd}: ${r.error}`);
  return r.value;
};
const popupVisible = async () => (await call('plugin:window|is_visible', { label: 'popup' })) === true;
const press = (...keycodes) => pressKeys(t.p.env, chordSteps(keycodes, 60));

test('under a layout without Latin letters the popup shortcut is its physical keys', async () => {
  await t.use('main');
  await press(KEYCODE.control, KEYCODE.shift, KEYCODE.b);
  await t.p.waitFor('popup shown', popupVisible);
  await press(KEYCODE.control, KEYCODE.shift, KEYCODE.b);
  await t.p.waitFor('popup hidden', async () => !(await popupVisible()));
});

test('the paste keystroke pastes under US and after a switch to Russian', async () => {
  await t.use('main');
  await call('set_universal_paste', { enable: true });
  const target = await startPasteTarget(t.p.env, t.p.waitFor);
  try {
    let expected = '';
    for (const layout of ['us', 'ru']) {
      setLayout(t.p.env, layout);
      const text = `pasted under ${layout}, привет;`;
      await copyText(t.p.env, text);
      await t.p.waitFor(`"${text}" queued`, async () => (await call('get_queue_items')).length === 1);
      await target.focus();
      await press(KEYCODE.control, KEYCODE.shift, KEYCODE.v);
      expected += text;
      await t.p.waitFor(`the text pasted under ${layout}`, async () => target.text() === expected);
      await t.p.waitFor('the queue moved on', async () => (await call('get_queue_items')).length === 0);
    }
  } finally {
    target.stop();
    await call('set_universal_paste', { enable: false });
  }
});

test('on AZERTY a shortcut recorded on the Q key is that key, not the one that types q', async () => {
  await t.use('main');
  setLayout(t.p.env, 'fr');
  await call('update_shortcut', { shortcutStr: 'Control+Shift+KeyQ' });
  const target = await startPasteTarget(t.p.env, t.p.waitFor);
  const KEY_A_PLACE = 38;  // carries "q" on AZERTY
  const KEY_Q_PLACE = 24;  // carries "a" on AZERTY
  try {
    await target.focus();
    await press(KEYCODE.control, KEYCODE.shift, KEY_A_PLACE);
    await t.p.waitFor('that key reached the field', async () => target.keys().includes('ctrl+shift+q'));
    assert.equal(await popupVisible(), false);
    await press(KEYCODE.control, KEYCODE.shift, KEY_Q_PLACE);
    await t.p.waitFor('popup shown by the Q key', popupVisible);
  } finally {
    target.stop();
    await call('update_shortcut', { shortcutStr: 'Control+Shift+KeyB' });
  }
});

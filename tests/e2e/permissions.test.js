import { test } from 'node:test';
import assert from 'node:assert/strict';
import { invoke, programPerFile } from './harness.js';

const t = programPerFile();
const use = t.use;
const refusal = (cmd, label) => ({ ok: false, error: `${cmd} not allowed on window "${label}"` });

test('the popup can neither end the process nor use the updater', async () => {
  await use('popup');
  for (const cmd of ['plugin:process|exit', 'plugin:process|restart', 'plugin:updater|check',
    'plugin:updater|download_and_install', 'plugin:window|minimize', 'plugin:window|close']) {
    assert.deepEqual(await invoke(t.p.session, cmd, { code: 0 }), refusal(cmd, 'popup'));
  }
  // Still running: the popup answers.
  assert.equal((await invoke(t.p.session, 'plugin:app|version')).value, '2.2.1');
});

test('only the popup may switch ignore-cursor-events', async () => {
  const cmd = 'plugin:window|set_ignore_cursor_events';
  for (const label of ['main', 'settings', 'control']) {
    await use(label);
    assert.deepEqual(await invoke(t.p.session, cmd, { value: true }), refusal(cmd, label));
  }
  await use('popup');
  assert.deepEqual(await invoke(t.p.session, cmd, { value: true }), { ok: true, value: null });
  assert.deepEqual(await invoke(t.p.session, cmd, { value: false }), { ok: true, value: null });
});

test('the opener refuses file addresses and other schemes', async () => {
  await use('main');
  for (const url of ['file:///etc/passwd', 'javascript:alert(1)', 'ftp://example.com/']) {
    assert.deepEqual(await invoke(t.p.session, 'plugin:opener|open_url', { url }),
      { ok: false, error: `Not allowed to open url ${url}` });
  }
});

test('unknown program commands and bad arguments are answered with the framework texts', async () => {
  await use('popup');
  assert.deepEqual(await invoke(t.p.session, 'get_clipz'), { ok: false, error: 'Command get_clipz not found' });
  await use('control');
  const r = await invoke(t.p.session, 'plugin:window|set_always_on_top', { value: 'yes' });
  assert.deepEqual(r, { ok: false,
    error: 'invalid args `value` for command `plugin:window|set_always_on_top`: invalid type: string "yes", expected a boolean' });
});

// The capture road on the real program: other programs copy with xclip or
// the offer-copy tool, the store is read with the sqlite3 tool, and the
// commands are called through the bridge.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { invoke, programPerFile } from './harness.js';
import {
  clipCount,
  clips,
  decodePng,
  offerCopy,
  patternPixels,
  pngOfDataUrl,
  staysAt,
  storeFile,
  waitForClipCount,
  writeTempPng,
  xclipCopy,
  xclipOut,
  xclipTargets,
} from './capture_helpers.js';

const t = programPerFile();
const store = () => storeFile(t.p.env);
const call = async (cmd, args) => {
  const r = await invoke(t.p.session, cmd, args);
  assert.ok(r.ok, `${cmd}: ${r.error}`);
  return r.value;
};
const reject = async (cmd, args) => {
  const r = await invoke(t.p.session, cmd, args);
  assert.ok(!r.ok, `${cmd} should reject, answered ${JSON.stringify(r.value)}`);
  return r.error;
};
const last = () => clips(store()).at(-1);
const tmp = () => fs.mkdtempSync(path.join(t.p.env.HOME, 'png-'));

// Each test starts from an empty history; what the clipboard holds stays.
async function fresh() {
  await t.use('main');
  await call('clear_all_clips');
  assert.equal(clipCount(store()), 0);
}

async function copyAndWait(text, n) {
  await xclipCopy(t.p.env, text);
  await waitForClipCount(store(), n);
}

test('a copied text becomes one clip with its category', async () => {
  await fresh();
  const cases = [
    ['hello world', 'text'],
    ['https://example.com/page', 'link'],
    ['#ff8800', 'color'],
    ['someone@example.com', 'email'],
    ['12345', 'number'],
    ['let x = 1', 'code'],
    ['  padded text \n', 'text'],
  ];
  for (const [i, [text, category]] of cases.entries()) {
    await copyAndWait(text, i + 1);
    assert.deepEqual({ content: last().content, category: last().category }, { content: text, category }, text);
  }
  assert.ok(await staysAt(store(), cases.length, 500));
});

// The 1 s repeat window itself is shown on a scripted clock by the watcher's
// unit tests: here a busy machine cannot tell how late the program handled a
// quick repeat, only that a later one is stored.
test('the same text again after more than 1 s is a new clip', async () => {
  await fresh();
  await copyAndWait('twice', 1);
  await t.p.sleep(1300);  // past the repeat window, counted from the store
  await xclipCopy(t.p.env, 'twice');
  await waitForClipCount(store(), 2);
  assert.deepEqual(clips(store()).map((r) => r.content), ['twice', 'twice']);
});

test('a copied PNG becomes one image clip with the same pixels', async () => {
  await fresh();
  const image = patternPixels(37, 23, 3);
  const file = writeTempPng(tmp(), 'a.png', image);
  await xclipCopy(t.p.env, fs.readFileSync(file), 'image/png');
  await waitForClipCount(store(), 1);
  const clip = last();
  assert.equal(clip.category, 'image');
  const got = decodePng(pngOfDataUrl(clip.content));
  assert.deepEqual([got.width, got.height], [37, 23]);
  assert.ok(got.rgba.equals(image.rgba), 'pixels differ');
  assert.ok(await staysAt(store(), 1, 1200));
});

test('a text that comes with an image gives one image clip', async () => {
  await fresh();
  const image = patternPixels(16, 9, 5);
  const file = writeTempPng(tmp(), 'b.png', image);
  const owner = await offerCopy(t.p.env, { text: 'caption of the image', png: file });
  try {
    await waitForClipCount(store(), 1);
    assert.ok(await staysAt(store(), 1, 1500));
    const clip = last();
    assert.equal(clip.category, 'image');
    assert.ok(decodePng(pngOfDataUrl(clip.content)).rgba.equals(image.rgba));
  } finally {
    owner.kill();
  }
});

test('a copy while paused is not stored, also not after resuming', async () => {
  await fresh();
  // A settled clipboard: the watcher is between polls when the pause comes.
  await copyAndWait('before the pause', 1);
  await call('clear_all_clips');
  assert.equal(await call('set_clipboard_paused', { paused: true }), true);
  try {
    assert.equal(await call('get_clipboard_paused'), true);
    await xclipCopy(t.p.env, 'copied while paused');
    assert.ok(await staysAt(store(), 0, 1200), JSON.stringify(clips(store()).map((r) => r.content)));
  } finally {
    assert.equal(await call('set_clipboard_paused', { paused: false }), false);
  }
  assert.ok(await staysAt(store(), 0, 1200), 'the paused copy was stored after the resume');
  await copyAndWait('copied after resuming', 1);
  assert.equal(last().content, 'copied after resuming');
});

test('a copy made while paused just after the owner of an image quit is not stored', async () => {
  await fresh();
  const file = writeTempPng(tmp(), 'e.png', patternPixels(12, 7, 8));
  const owner = await offerCopy(t.p.env, { text: 'caption before the pause', png: file });
  await waitForClipCount(store(), 1);
  await t.p.sleep(1200);
  owner.kill();
  await call('clear_all_clips');
  await call('set_clipboard_paused', { paused: true });
  let stored;
  try {
    await xclipCopy(t.p.env, 'copied while paused after the owner quit');
    stored = !(await staysAt(store(), 0, 1500));
  } finally {
    await call('set_clipboard_paused', { paused: false });
  }
  // A poll still waiting on the clipboard of the program that quit must not
  // store what it reads once the pause has come.
  assert.equal(stored, false, JSON.stringify(clips(store()).map((r) => r.content)));
});

test('copy_clip puts a text or an image on the clipboard without a new clip', async () => {
  await fresh();
  await copyAndWait('from elsewhere', 1);
  assert.equal(await call('copy_clip', { content: 'written back' }), null);
  assert.equal(xclipOut(t.p.env).toString(), 'written back');
  assert.ok(await staysAt(store(), 1, 1500), 'the written text came back as a clip');

  const image = patternPixels(20, 12, 9);
  const url = `data:image/png;base64,${fs.readFileSync(writeTempPng(tmp(), 'c.png', image)).toString('base64')}`;
  assert.equal(await call('copy_clip', { content: url }), null);
  assert.ok(xclipTargets(t.p.env).includes('image/png'));
  const got = decodePng(xclipOut(t.p.env, 'image/png'));
  assert.ok(got.rgba.equals(image.rgba), 'the image on the clipboard differs');
  assert.ok(await staysAt(store(), 1, 1500), 'the written image came back as a clip');

  // By id: the stored content is written back the same way.
  const id = last().id;
  await call('copy_clip', { content: 'something else' });
  assert.equal(await call('copy_clip_by_id', { id }), null);
  assert.equal(xclipOut(t.p.env).toString(), 'from elsewhere');
  assert.equal(await reject('copy_clip_by_id', { id: id + 1000 }), 'Query returned no rows');
  assert.equal(xclipOut(t.p.env).toString(), 'from elsewhere');
  assert.ok(await staysAt(store(), 1, 1500));
});

test('a copy marked as a password manager secret is not stored', async () => {
  await fresh();
  const secret = await offerCopy(t.p.env, { text: 'hunter2', hint: 'secret' });
  try {
    assert.ok(await staysAt(store(), 0, 2000), 'the secret was stored');
  } finally {
    secret.kill();
  }
  // Another hint value is an ordinary copy.
  const plain = await offerCopy(t.p.env, { text: 'not a secret', hint: 'public' });
  try {
    await waitForClipCount(store(), 1);
    assert.equal(last().content, 'not a secret');
  } finally {
    plain.kill();
  }
});

test('mistyped arguments reject with the argument error and change nothing', async () => {
  await fresh();
  await copyAndWait('keep me as I am', 1);
  const { id } = last();
  const cases = [
    ['toggle_pin', { id: String(id) }, 'id'],
    ['toggle_pin', { id: id + 0.5 }, 'id'],
    ['toggle_pin', {}, 'id'],
    ['delete_clip', { id: String(id) }, 'id'],
    ['set_clip_timer', { id, durationSecs: '60' }, 'durationSecs'],
    ['set_universal_paste', { enable: 'true' }, 'enable'],
    ['set_clipboard_paused', { paused: 'true' }, 'paused'],
    ['copy_clip', { content: 42 }, 'content'],
  ];
  for (const [cmd, args, key] of cases) {
    const error = await reject(cmd, args);
    assert.match(error, new RegExp(`invalid args \`${key}\` for command \`${cmd}\``), `${cmd} ${JSON.stringify(args)}`);
  }
  const rows = await call('get_clips');
  assert.equal(rows.length, 1);
  assert.deepEqual(rows[0].slice(3), [id, 0, 0, null]);
  assert.equal(await call('get_universal_paste'), false);
  assert.equal(await call('get_clipboard_paused'), false);
  assert.equal(xclipOut(t.p.env).toString(), 'keep me as I am');
  assert.equal((await invoke(t.p.session, 'Get_clips')).error, 'Command Get_clips not found');
  assert.equal((await call('toggle_pin', { id }), await call('get_clips'))[0][4], 1, 'a well-typed id runs');
});

test('download_image writes plain names only', async () => {
  await fresh();
  const home = t.p.env.HOME;
  const downloads = path.join(home, 'Downloads');
  const bytes = fs.readFileSync(writeTempPng(tmp(), 'd.png', patternPixels(8, 8, 2)));
  const content = `data:image/png;base64,${bytes.toString('base64')}`;
  fs.mkdirSync(downloads, { recursive: true });
  const before = fs.readdirSync(home).sort();
  for (const filename of ['../x.png', 'a/b.png', '', '.', '..', 'C:x.png', '/tmp/abs.png']) {
    const error = await reject('download_image', { content, filename });
    assert.match(error, /^Failed to create file: /, JSON.stringify(filename));
  }
  assert.deepEqual(fs.readdirSync(downloads), []);
  assert.deepEqual(fs.readdirSync(home).sort(), before);
  assert.ok(!fs.existsSync('/tmp/abs.png'));

  const saved = await call('download_image', { content, filename: 'corvane_clip_1.png' });
  assert.equal(saved, path.join(downloads, 'corvane_clip_1.png'));
  assert.ok(fs.readFileSync(saved).equals(bytes));
  // Saving again replaces the file.
  assert.equal(await call('download_image', { content: 'data:image/png;base64,aGk=', filename: 'corvane_clip_1.png' }), saved);
  assert.equal(fs.readFileSync(saved).toString(), 'hi');
});

// Start-up and crash cases of the capture road, on bare runs of the program
// (no driver) with a display and folders of their own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  bareDesktop,
  clipCount,
  clips,
  sleep,
  sql,
  staysAt,
  storeFile,
  waitForClipCount,
  waitForSetup,
  xclipCopy,
} from './capture_helpers.js';

// Resolves with `value` after `ms` without keeping the process alive.
const after = (ms, value) => new Promise((r) => setTimeout(() => r(value), ms).unref());

async function withDesktop(fn) {
  const desk = await bareDesktop();
  try {
    await fn(desk);
  } finally {
    await desk.close();
  }
}

async function stop(child) {
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {}
  await Promise.race([child.exited, after(5000)]);
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {}
  await child.exited;
}

// A store as an earlier version left it: the first tables only.
function legacyStore(file, content) {
  execFileSync('sqlite3', [
    file,
    `CREATE TABLE clips (id INTEGER PRIMARY KEY AUTOINCREMENT, content TEXT NOT NULL,
       category TEXT NOT NULL DEFAULT 'text', pinned INTEGER NOT NULL DEFAULT 0,
       created_at DATETIME DEFAULT CURRENT_TIMESTAMP);
     CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
     INSERT INTO clips (content) VALUES ('${content}');
     INSERT INTO settings VALUES ('clipboard_paused', 'true');`,
  ]);
}

test('what is on the clipboard at start is not stored; the next copy is', async () => {
  await withDesktop(async (desk) => {
    await xclipCopy(desk.env, 'there before the start');
    const program = desk.run();
    const store = storeFile(desk.env);
    await waitForSetup(store);
    assert.ok(await staysAt(store, 0, 2000), 'the start content was stored');
    await xclipCopy(desk.env, 'copied after the start');
    await waitForClipCount(store, 1);
    assert.equal(clips(store)[0].content, 'copied after the start');
    await stop(program);
  });
});

test('a legacy store is brought over only from the user\'s own runtime folder, only when the data folder has none', async () => {
  await withDesktop(async (desk) => {
    const runtime = desk.env.XDG_RUNTIME_DIR;
    const legacy = path.join(runtime, 'corvane.db');
    legacyStore(legacy, 'from the old store');
    const legacyBytes = fs.readFileSync(legacy);
    // A store planted in the shared temporary folder is never adopted.
    legacyStore(path.join(desk.tmp, 'corvane.db'), 'planted in the temporary folder');

    // No store in the data folder: the legacy file is copied, then migrated.
    let program = desk.run();
    const store = storeFile(desk.env);
    await waitForSetup(store);
    assert.deepEqual(clips(store).map((r) => r.content), ['from the old store']);
    assert.ok(fs.readFileSync(legacy).equals(legacyBytes), 'the legacy file was changed');
    await stop(program);

    // A store of its own: the legacy file is not looked at.
    const own = path.join(desk.root, 'own-data');
    fs.mkdirSync(path.join(own, 'com.corvane.app'), { recursive: true });
    legacyStore(storeFile({ XDG_DATA_HOME: own }), 'from the own store');
    program = desk.run({ XDG_DATA_HOME: own });
    await waitForSetup(storeFile({ XDG_DATA_HOME: own }));
    assert.deepEqual(clips(storeFile({ XDG_DATA_HOME: own })).map((r) => r.content), ['from the own store']);
    await stop(program);

    // Only the temporary folder holds a store, a link in the runtime folder
    // points at one, a folder stands in its place, or the runtime folder is
    // open to others: a new, empty store is made each time.
    const cases = [
      ['only-tmp', () => fs.mkdirSync(path.join(desk.root, 'only-tmp-run'), { mode: 0o700 })],
      ['link', () => {
        fs.mkdirSync(path.join(desk.root, 'link-run'), { mode: 0o700 });
        fs.symlinkSync(legacy, path.join(desk.root, 'link-run', 'corvane.db'));
      }],
      ['folder', () => fs.mkdirSync(path.join(desk.root, 'folder-run', 'corvane.db'), { recursive: true, mode: 0o700 })],
      ['shared', () => {
        fs.mkdirSync(path.join(desk.root, 'shared-run'));
        fs.chmodSync(path.join(desk.root, 'shared-run'), 0o777);
        fs.copyFileSync(legacy, path.join(desk.root, 'shared-run', 'corvane.db'));
      }],
    ];
    for (const [name, prepare] of cases) {
      prepare();
      const fresh = path.join(desk.root, `fresh-${name}`);
      program = desk.run({ XDG_DATA_HOME: fresh, XDG_RUNTIME_DIR: path.join(desk.root, `${name}-run`) });
      await waitForSetup(storeFile({ XDG_DATA_HOME: fresh }));
      assert.equal(clipCount(storeFile({ XDG_DATA_HOME: fresh })), 0, name);
      await stop(program);
    }
  });
});

test('a data folder that cannot be created stops start-up with its message', async () => {
  await withDesktop(async (desk) => {
    const file = path.join(desk.root, 'a-file');
    fs.writeFileSync(file, 'not a folder');
    const program = desk.run({ XDG_DATA_HOME: path.join(file, 'below') });
    const end = await Promise.race([program.exited, after(60000, null)]);
    assert.ok(end, 'the program did not stop');
    assert.notEqual(end.code, 0);
    assert.match(program.stderrText, /failed to create app data directory/);
    assert.ok(fs.statSync(file).isFile());
  });
});

test('a store killed right after a burst of copies opens and holds every stored clip', async (c) => {
  await withDesktop(async (desk) => {
    const program = desk.run();
    const store = storeFile(desk.env);
    await waitForSetup(store);
    assert.ok(await staysAt(store, 0, 1000));
    const texts = Array.from({ length: 30 }, (_, i) => `burst copy ${i}`);
    for (const text of texts) {
      await xclipCopy(desk.env, text);
      await sleep(60);
    }
    // What the store holds just before the kill was announced: every row is
    // inserted and committed before its clips-changed.
    const before = clips(store).map((r) => r.content);
    process.kill(-program.pid, 'SIGKILL');
    await program.exited;
    assert.ok(before.length > 0, 'nothing of the burst was stored before the kill');
    c.diagnostic(`${before.length} of ${texts.length} copies stored before the kill`);
    assert.deepEqual(sql(store, 'PRAGMA integrity_check'), [{ integrity_check: 'ok' }]);
    const after = clips(store).map((r) => r.content);
    for (const text of before) assert.ok(after.includes(text), `${text} was lost`);
    for (const text of after) assert.ok(texts.includes(text), `${text} was not copied`);
    assert.equal(new Set(after).size, after.length, 'a copy was stored twice');
  });
});

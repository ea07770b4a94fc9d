// Start-up and crash cases of the capture road, on bare runs of the program
// (no driver) with a display and folders of their own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import {
  bareDesktop,
  clipCount,
  clips,
  sleep,
  solidBmp,
  sql,
  staysAt,
  storeFile,
  waitFor,
  waitForClipCount,
  waitForSetup,
  xclipCopy,
} from './capture_helpers.js';
import { activeWindow, geometry, key, windowId, x } from './desktop.js';
import { closeFailureDialog, failureDialog } from './failure_dialog.js';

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

// What is on the clipboard as the program starts; a BMP is decoded by
// gdk-pixbuf, which loads a module for it while the toolkit is loading.
const startContents = [
  ['a text', 'there before the start', null],
  ['a BMP image', solidBmp(4, 3, [200, 30, 90]), 'image/bmp'],
];

for (const [what, data, type] of startContents) {
  test(`${what} on the clipboard at start is not stored; the next copy is`, async () => {
    await withDesktop(async (desk) => {
      await xclipCopy(desk.env, data, type);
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
}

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

test('the history is readable by its user only, also where an earlier start left it open', async () => {
  const previous = process.umask(0o022);
  try {
    await withDesktop(async (desk) => {
      const mode = (file) => fs.statSync(file).mode & 0o777;
      const open = path.join(desk.root, 'open-data');
      fs.mkdirSync(path.join(open, 'com.corvane.app'), { recursive: true, mode: 0o755 });
      legacyStore(storeFile({ XDG_DATA_HOME: open }), 'kept before');
      fs.chmodSync(storeFile({ XDG_DATA_HOME: open }), 0o644);
      for (const data of [desk.env.XDG_DATA_HOME, open]) {
        const store = storeFile({ XDG_DATA_HOME: data });
        const program = desk.run({ XDG_DATA_HOME: data });
        await waitForSetup(store);
        const before = clipCount(store);
        // Past the watcher's start, which takes what is on the clipboard as seen.
        assert.ok(await staysAt(store, before, 1000));
        await xclipCopy(desk.env, `a secret for ${data}`);
        await waitForClipCount(store, before + 1);
        assert.equal(mode(path.dirname(store)).toString(8), '700', data);
        assert.equal(mode(store).toString(8), '600', data);
        await stop(program);
      }
    });
  } finally {
    process.umask(previous);
  }
});

// What a user who started the program from the desktop sees: the text in a
// dialog as well as on standard error; once the dialog is closed the program
// ends with the same code as without a display.
// The text is written before the dialog shows, but our end of the pipe may
// read it later on a busy machine.
const stderrShows = (program, text, what) =>
  waitFor(`the message on stderr (${what})`, () => text.test(program.stderrText), 30000)
    .catch(() => assert.fail(`${what}: ${JSON.stringify(program.stderrText)}`));

test('a failed start shows its message in a dialog, then ends with code 1', async () => {
  await withDesktop(async (desk) => {
    const file = path.join(desk.root, 'a-file');
    fs.writeFileSync(file, 'not a folder');
    const notAStore = path.join(desk.root, 'not-a-store');
    fs.mkdirSync(path.join(notAStore, 'com.corvane.app'), { recursive: true });
    fs.writeFileSync(path.join(notAStore, 'com.corvane.app', 'corvane.db'), 'x'.repeat(4096));
    const othersData = path.join(desk.root, 'others-data');
    fs.mkdirSync(path.join(othersData, 'com.corvane.app'), { recursive: true, mode: 0o700 });
    const cases = [
      // Before any window exists.
      ['uncreatable data folder', { XDG_DATA_HOME: path.join(file, 'below') }, /failed to create app data directory/],
      // With the program's windows up.
      ['store that is not a database', { XDG_DATA_HOME: notAStore }, /file is not a database/],
    ];
    // Only a superuser can hand a folder to another user.
    if (process.getuid() === 0) {
      fs.chownSync(path.join(othersData, 'com.corvane.app'), 65534, 65534);
      cases.push(['data folder of another user', { XDG_DATA_HOME: othersData }, /belongs to another user/]);
    }
    for (const [name, env, text] of cases) {
      const program = desk.run(env);
      await waitFor(`the dialog (${name})`, () => failureDialog(desk.env) !== null || program.exitCode !== null, 120000);
      assert.equal(program.exitCode, null, `${name}: ended without a dialog: ${program.stderrText}`);
      await stderrShows(program, text, name);
      await closeFailureDialog(desk.env, waitFor);
      const end = await Promise.race([program.exited, after(60000, null)]);
      assert.deepEqual(end, { code: 1, signal: null }, `${name}: ${program.stderrText}`);
    }
    assert.ok(fs.statSync(file).isFile());
  });
});

// A store in the user's own folder that another user could read is never
// used: each case is a start on a data folder of its own.
test("a store that is not the user's alone is refused at start; the user's own, also behind a link, is used", async () => {
  await withDesktop(async (desk) => {
    const others = path.join(desk.root, 'elsewhere');
    fs.mkdirSync(others, { mode: 0o755 });
    const dataFolder = (name) => {
      const data = path.join(desk.root, name);
      fs.mkdirSync(path.join(data, 'com.corvane.app'), { recursive: true, mode: 0o700 });
      return data;
    };
    const theirs = (file) => fs.chownSync(file, 65534, 65534);
    // Each case makes its store and answers the file the store's name leads to.
    const cases = [
      ['a second hard link', false, (store) => {
        legacyStore(store, 'kept before');
        fs.linkSync(store, path.join(others, 'second-name.db'));
        return store;
      }],
      ["the user's own store", true, (store) => {
        legacyStore(store, 'kept before');
        return store;
      }],
      ["a link to the user's own file", true, (store) => {
        const target = path.join(others, 'mine.db');
        legacyStore(target, 'kept before');
        fs.symlinkSync(target, store);
        return target;
      }],
    ];
    // Only a superuser can hand a file to another user.
    if (process.getuid() === 0) {
      cases.push(
        ['a store of another user', false, (store) => {
          legacyStore(store, 'kept before');
          theirs(store);
          return store;
        }],
        ['a link to a file of another user', false, (store) => {
          const target = path.join(others, 'theirs.db');
          legacyStore(target, 'kept before');
          theirs(target);
          fs.symlinkSync(target, store);
          return target;
        }],
      );
    }
    for (const [i, [name, used, make]] of cases.entries()) {
      const data = dataFolder(`case-${i}`);
      const store = storeFile({ XDG_DATA_HOME: data });
      const file = make(store);
      const before = fs.readFileSync(file);
      const program = desk.run({ XDG_DATA_HOME: data });
      if (used) {
        await waitForSetup(store);
        assert.ok(await staysAt(store, 1, 1000), name);
        await xclipCopy(desk.env, `a secret for ${name}`);
        await waitForClipCount(store, 2);
        assert.deepEqual(clips(file).map((r) => r.content), ['kept before', `a secret for ${name}`], name);
        await stop(program);
        continue;
      }
      await waitFor(`the dialog (${name})`, () => failureDialog(desk.env) !== null || program.exitCode !== null, 120000);
      assert.equal(program.exitCode, null, `${name}: ended without a dialog: ${program.stderrText}`);
      await stderrShows(program, /failed to open database: the store file .*(belongs to another user|hard links)/, name);
      await closeFailureDialog(desk.env, waitFor);
      const end = await Promise.race([program.exited, after(60000, null)]);
      assert.deepEqual(end, { code: 1, signal: null }, `${name}: ${program.stderrText}`);
      assert.ok(fs.readFileSync(file).equals(before), `${name}: the file was changed`);
    }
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

test('a store file removed or replaced while the program runs is opened again at its path', async () => {
  await withDesktop(async (desk) => {
    const program = desk.run();
    const store = storeFile(desk.env);
    await waitForSetup(store);
    assert.ok(await staysAt(store, 0, 1000));
    await xclipCopy(desk.env, 'before the removal');
    await waitForClipCount(store, 1);

    fs.rmSync(store);
    await xclipCopy(desk.env, 'after the removal');
    await waitFor('the copy in a store at the path', () => {
      try {
        return clips(store).some((r) => r.content === 'after the removal');
      } catch {
        return false;
      }
    });
    assert.equal(fs.statSync(store).mode & 0o777, 0o600);

    const other = path.join(desk.root, 'restored.db');
    legacyStore(other, 'from a backup');
    fs.renameSync(other, store);
    await xclipCopy(desk.env, 'after the restore');
    await waitFor('the copy in the restored store', () =>
      clips(store).some((r) => r.content === 'after the restore'));
    assert.deepEqual(clips(store).map((r) => r.content).sort(), ['after the restore', 'from a backup']);
    // The log lines come through a pipe and may arrive after the rows they preceded.
    const logged = (line) => () => line.test(program.stderrText);
    await waitFor('the removal logged', logged(/was removed while running; opened it again/));
    await waitFor('the replacement logged', logged(/was replaced while running; opened it again/));
    await stop(program);
  });
});

// The active window and its title, for a failure's message.
function focusedWindow(env) {
  const id = activeWindow(env);
  try {
    return `${id} "${id ? x(env, 'xdotool', 'getwindowname', id).trim() : ''}"`;
  } catch {
    return `${id} (gone)`;
  }
}

// One program per data folder: a later start on the same folder brings the
// running program's dashboard up and ends with code 0, or, when the running
// one does not answer, says so and ends with code 1.
// The running program's dashboard window, once it is on the screen.
async function dashboard(env) {
  let id = null;
  await waitFor('the dashboard', () => (id = windowId(env, 'Corvane')) !== null && geometry(env, id).mapped, 60000);
  return id;
}

test('a second start on the same data folder shows the running dashboard and exits 0', async () => {
  await withDesktop(async (desk) => {
    // Traced: a dashboard that stays shown tells whether its close request came.
    const first = desk.run({ CORVANE_TRACE_STARTUP: '1' });
    const store = storeFile(desk.env);
    await waitForSetup(store);
    // Closed by the user: the dashboard only hides.
    const id = await dashboard(desk.env);
    await waitFor('the dashboard active', () => {
      try {
        x(desk.env, 'xdotool', 'windowactivate', id);
      } catch {}
      return activeWindow(desk.env) === id;
    });
    key(desk.env, 'alt+F4');
    const activeAtKey = focusedWindow(desk.env);
    await waitFor('the dashboard hidden', () => !geometry(desk.env, id).mapped).catch((e) => {
      throw new Error(`${e.message}: dashboard ${id}; active at the key ${activeAtKey}, now ${focusedWindow(desk.env)}; ` +
        `the program printed: ${first.stderrText.slice(-2000)}`);
    });

    const second = desk.run();
    const end = await Promise.race([second.exited, after(120000, null)]);
    assert.ok(end, 'the second start did not end');
    assert.deepEqual(end, { code: 0, signal: null }, second.stderrText);
    await waitFor('the dashboard shown again', () => geometry(desk.env, id).mapped, 60000);
    assert.equal(first.exitCode, null, 'the running program ended');

    // One writer: each copy is stored once.
    for (const [i, text] of ['one', 'two', 'three'].entries()) {
      await xclipCopy(desk.env, text);
      await waitForClipCount(store, i + 1);
    }
    assert.ok(await staysAt(store, 3, 1500), 'a copy was stored twice');
    assert.deepEqual(clips(store).map((r) => r.content), ['one', 'two', 'three']);
    await stop(first);
  });
});

test('a second start whose running program does not answer says so and exits 1', async () => {
  await withDesktop(async (desk) => {
    const first = desk.run();
    const store = storeFile(desk.env);
    await waitForSetup(store);
    await dashboard(desk.env);
    // Stopped, the program still holds its data folder but answers nobody.
    process.kill(-first.pid, 'SIGSTOP');
    try {
      const second = desk.run();
      const shownOrEnded = () => failureDialog(desk.env) !== null || second.exitCode !== null;
      await waitFor('the failure dialog', shownOrEnded, 120000).catch((e) => {
        throw new Error(`${e.message}; the second start printed: ${second.stderrText.slice(-3000)}`);
      });
      assert.equal(second.exitCode, null, `ended without a dialog: ${second.stderrText}`);
      await stderrShows(second, /Corvane is already running on this data folder, but it did not answer\./, 'no answer');
      assert.equal(second.exitCode, null, 'ended before the dialog was closed');
      await closeFailureDialog(desk.env, waitFor);
      const end = await Promise.race([second.exited, after(60000, null)]);
      assert.deepEqual(end, { code: 1, signal: null }, second.stderrText);
    } finally {
      process.kill(-first.pid, 'SIGCONT');
    }
    await stop(first);
  });
});

test('a second start whose running program is ending takes the data folder once it is free', async () => {
  await withDesktop(async (desk) => {
    // The first run leaves its store and tells the socket's name.
    let program = desk.run();
    const store = storeFile(desk.env);
    await waitForSetup(store);
    const runtime = desk.env.XDG_RUNTIME_DIR;
    const name = fs.readdirSync(runtime).find((n) => /^corvane-.*\.sock$/.test(n));
    assert.ok(name, 'no socket in the runtime folder');
    await stop(program);
    // So the next set-up is seen when it writes its setting again.
    sql(store, "UPDATE settings SET value = 'true' WHERE key = 'clipboard_paused'");

    // A holder going down: it still has the lock, and its socket takes each
    // request and closes it unanswered.
    const lock = path.join(path.dirname(store), 'corvane.lock');
    const holder = desk.start('flock', [lock, 'sleep', '600']);
    await waitFor('the lock held', () => spawnSync('flock', ['-n', lock, 'true']).status === 1);
    let asked = 0;
    const socket = path.join(runtime, name);
    fs.rmSync(socket, { force: true });
    const ending = net.createServer((c) => { asked++; c.destroy(); });
    await new Promise((r) => ending.listen(socket, r));

    program = desk.run();
    await waitFor('the second start asking', () => asked > 0, 60000);
    ending.close();
    process.kill(-holder.pid, 'SIGKILL');

    // The second start runs once the folder is free, and answers a third.
    await waitForSetup(store, 60000);
    const third = desk.run();
    const end = await Promise.race([third.exited, after(120000, null)]);
    assert.deepEqual(end, { code: 0, signal: null }, third.stderrText);
    assert.equal(program.exitCode, null, program.stderrText);
    await stop(program);
  });
});

// The capture road under strain: a very large copy, and a store that stops
// taking writes while the program runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { invoke, programPerFile } from './harness.js';
import { clipCount, clips, sql, staysAt, storeFile, waitFor, waitForClipCount, xclipCopy } from './capture_helpers.js';

const t = programPerFile();
const store = () => storeFile(t.p.env);

// Bridge calls with their answer time; a call of a busy program still ends.
async function timed(cmd, args) {
  const start = Date.now();
  const r = await invoke(t.p.session, cmd, args);
  return { ...r, ms: Date.now() - start };
}

test('a 100 MB text copy is stored whole while the program keeps answering', async (c) => {
  await t.use('main');
  const line = 'a line of a very large copy, number ';
  const parts = [];
  let size = 0;
  for (let i = 0; size < 100 * 1024 * 1024; i++) {
    const l = `${line}${String(i).padStart(8, '0')}\n`;
    parts.push(l);
    size += l.length;
  }
  const big = parts.join('');
  await xclipCopy(t.p.env, big);
  let slowest = 0;
  let stored = true;
  await waitFor(
    'the large clip',
    async () => {
      const r = await timed('get_clipboard_paused');
      assert.ok(r.ok, r.error);
      slowest = Math.max(slowest, r.ms);
      return clipCount(store()) === 1;
    },
    // Reading 100 MB from another program takes a busy machine a long while.
    240000,
  ).catch(() => (stored = false));
  c.diagnostic(`slowest answer while reading the copy: ${slowest} ms`);
  assert.ok(slowest < 10000, `a command waited ${slowest} ms`);
  // A read attempt that gives up joins the transfer under way the next time,
  // so even a copy this large arrives once.
  assert.ok(stored, 'the 100 MB copy was not stored');
  const [row] = sql(store(), `SELECT length(CAST(content AS BLOB)) AS bytes, substr(content, 1, 60) AS head,
                                 substr(content, -60) AS tail, category FROM clips`);
  assert.equal(row.bytes, big.length);
  assert.equal(row.head, big.slice(0, 60));
  assert.equal(row.tail, big.slice(-60));
  assert.equal(row.category, 'text');
  const stats = await timed('get_clip_stats');
  assert.deepEqual(stats.value, [1, 1]);
});

test('a store that stops taking writes answers errors and the watcher keeps running', async () => {
  await t.use('main');
  await invoke(t.p.session, 'clear_all_clips');
  await xclipCopy(t.p.env, 'stored before');
  await waitForClipCount(store(), 1);
  const { id } = clips(store())[0];

  // As root the file modes are ignored, so the store is made read-only by
  // putting a folder where its rollback journal would be created.
  const journal = `${store()}-journal`;
  await waitFor('no write in flight', async () => {
    try {
      fs.mkdirSync(journal);
      return true;
    } catch {
      return false;
    }
  });
  fs.chmodSync(store(), 0o444);
  try {
    const failures = [
      ['toggle_pin', { id }, null],
      ['delete_clip', { id }, 'failed to delete clip'],
      ['clear_all_clips', {}, 'failed to clear clips'],
      ['update_clip_category', { id, category: 'x' }, 'failed to update clip category'],
      ['set_clipboard_paused', { paused: false }, 'failed to set setting'],
    ];
    for (const [cmd, args, text] of failures) {
      const r = await timed(cmd, args);
      assert.ok(!r.ok, `${cmd} answered ${JSON.stringify(r.value)}`);
      if (text) assert.equal(r.error, text, cmd);
      else assert.ok(r.error.length > 0, cmd);
    }
    for (const cmd of ['get_clips', 'get_clip_stats', 'get_clipboard_paused']) {
      const r = await timed(cmd);
      assert.ok(r.ms < 10000, `${cmd} took ${r.ms} ms`);
    }
    await xclipCopy(t.p.env, 'copied while the store is read-only');
    await t.p.sleep(1500);
  } finally {
    fs.rmdirSync(journal);
    fs.chmodSync(store(), 0o644);
  }
  assert.deepEqual(clips(store()).map((r) => r.content), ['stored before']);
  await xclipCopy(t.p.env, 'copied after the store is writable again');
  await waitForClipCount(store(), 2);
  assert.equal(clips(store())[1].content, 'copied after the store is writable again');
  assert.ok(await staysAt(store(), 2, 500));
});

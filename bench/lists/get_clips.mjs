#!/usr/bin/env node
// The clip list through the real program: with a 100 MB text, five 10 MB
// texts and 2,000 ordinary clips stored, how long `get_clips` (and
// `get_clips_by_category`) takes from the page's call to its resolved
// promise, and how large the answer is. Driven through WebKitWebDriver on a
// private Xvfb, timed inside the dashboard page.
//
//   node bench/lists/get_clips.mjs [path/to/corvane] [calls]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { loadedPages, startProgram } from '../../tests/e2e/harness.js';
import { storeFile, waitFor } from '../../tests/e2e/capture_helpers.js';

process.env.CORVANE_BIN = path.resolve(process.argv[2] ?? 'build/src/corvane');
const calls = Number(process.argv[3] ?? 30);

function sqlite(file, sql) {
  execFileSync('sqlite3', ['-cmd', '.timeout 30000', file, sql], { stdio: ['ignore', 'ignore', 'inherit'] });
}

// 2,000 ordinary clips over the last day, then the large texts as the newest.
function fill(store) {
  sqlite(store, `BEGIN;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
    INSERT INTO clips (content, category, created_at)
      SELECT 'clip ' || i || ' ' || hex(randomblob(20 + i % 80)), CASE WHEN i % 10 = 0 THEN 'link' ELSE 'text' END,
             datetime(strftime('%s', 'now') - 90000 + i * 40, 'unixepoch') FROM n;
    COMMIT;`);
  for (let i = 0; i < 5; i++) {
    sqlite(store, `INSERT INTO clips (content, category, created_at)
      VALUES (hex(randomblob(5000000)), 'text', datetime(strftime('%s', 'now') - 600 + ${i}, 'unixepoch'));`);
  }
  sqlite(store, `INSERT INTO clips (content, category, created_at)
    VALUES (hex(randomblob(50000000)), 'text', datetime(strftime('%s', 'now') - 60, 'unixepoch'));`);
}

// Times `calls` calls in the page; answers the ms of each and the answer's
// size in bytes as UTF-8 JSON. `asText` calls as the pages do (the answer
// as JSON text, parsed in the page); otherwise the answer comes as a value.
async function timeCalls(session, cmd, args, asText) {
  return session.executeAsyncScript(
    `const [cmd, args, n, asText, done] = arguments;
     const handler = window.webkit.messageHandlers.corvane;
     const call = asText
       ? async () => JSON.parse(await handler.postMessage({ cmd, args, answer: 'text' }))
       : () => handler.postMessage({ cmd, args });
     (async () => {
       let answer = await call();  // warm-up
       const bytes = new TextEncoder().encode(JSON.stringify(answer)).length;
       const rows = Array.isArray(answer) ? answer.length : 1;
       const ms = [];
       for (let i = 0; i < n; i++) {
         const t = performance.now();
         answer = await call();
         ms.push(performance.now() - t);
       }
       done({ ms, bytes, rows, first: JSON.stringify(answer).slice(0, 40) });
     })().catch((e) => done({ error: String(e) }));`,
    cmd, args, calls, asText);
}

const p = await startProgram();
try {
  await p.session.manage().setTimeouts({ script: 600000 });
  const handles = await loadedPages(p.session);
  await p.session.switchTo().window(handles.main);
  const store = storeFile(p.env);
  await waitFor('the store', async () => fs.existsSync(store), 30000);
  const t = Date.now();
  fill(store);
  console.log(`stored 2,000 clips, five 10 MB and one 100 MB text in ${Date.now() - t} ms; ` +
              `store ${(fs.statSync(store).size / 1e6).toFixed(0)} MB`);
  // The first two show what a round trip costs at this load without a list:
  // a command on the UI thread and one on a worker.
  const cases = [['get_clipboard_paused', {}, true], ['get_clip_stats', {}, true], ['get_clips', {}, true],
                 ['get_clips_by_category', { category: 'text' }, true], ['get_clips', {}, false]];
  for (const [cmd, args, asText] of cases) {
    const before = os.loadavg()[0].toFixed(1);
    const r = await timeCalls(p.session, cmd, args, asText);
    if (r.error) throw new Error(`${cmd}: ${r.error}`);
    const s = r.ms.slice().sort((a, b) => a - b);
    const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))].toFixed(1);
    const list = cmd.startsWith('get_clips');
    console.log(`${cmd}${asText ? '' : ' (answer as a value, not text)'}: ` +
                `${list ? `${r.rows} rows, ` : ''}answer ${(r.bytes / 1e6).toFixed(2)} MB` +
                `${list ? ' (target < 2)' : ''}; page call to resolved promise over ${calls} calls: ` +
                `min ${at(0)} ms, median ${at(0.5)} ms, p90 ${at(0.9)} ms, max ${at(1)} ms${list ? ' (target < 30)' : ''}; ` +
                `answer begins ${r.first}; load average ${before} on ${os.cpus().length} cores`);
  }
} finally {
  await p.close();
}

// Clipboard owners that misbehave in incremental transfers: one that claims
// 4 GiB, one that sends without end, one that trickles. The program keeps its
// memory within the transfer limit and goes on capturing other copies.
// Bare runs of the program (no driver) on a display of its own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { descendants, programBinary } from './harness.js';
import { bareDesktop, clips, storeFile, waitFor, waitForSetup, xclipCopy } from './capture_helpers.js';

const MiB = 1024 * 1024;
// The most one transfer may bring, and what the program may use beyond it.
const LIMIT = 512 * MiB;
const SLACK = 100 * 1000 * 1000;

function programPid(guard) {
  const name = path.basename(programBinary()).slice(0, 15);
  const found = descendants(guard.pid).find((c) => c.comm === name);
  if (!found) throw new Error(`no ${name} below ${guard.pid}`);
  return found.pid;
}

// The kB figures of /proc/PID/status, in bytes.
function memory(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(status)[1]) * 1024;
  return { rss: field('VmRSS'), hwm: field('VmHWM'), size: field('VmSize') };
}

// The resident peak starts again from what is resident now.
function resetPeak(pid) {
  fs.writeFileSync(`/proc/${pid}/clear_refs`, '5');
}

// Waits until the resident size has stayed within 4 MiB for a second.
async function settled(pid) {
  let last = memory(pid).rss;
  let steady = 0;
  await waitFor('a settled program', async () => {
    await new Promise((r) => setTimeout(r, 250));
    const now = memory(pid).rss;
    steady = Math.abs(now - last) < 4 * MiB ? steady + 1 : 0;
    last = now;
    return steady >= 4;
  }, 120000);
}

function incrOwner(env, args) {
  const tool = path.join(path.dirname(programBinary()), 'corvane_incr_owner');
  const child = spawn(tool, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  child.lines = [];
  let rest = '';
  child.stdout.on('data', (d) => {
    const parts = (rest + d).split('\n');
    rest = parts.pop();
    child.lines.push(...parts);
  });
  child.stderrText = '';
  child.stderr.on('data', (d) => (child.stderrText += d));
  return child;
}

async function withProgram(fn) {
  const desk = await bareDesktop();
  const owners = [];
  try {
    const program = desk.run();
    const store = storeFile(desk.env);
    await waitForSetup(store);
    const pid = programPid(program);
    // The watcher runs (a copy made before the program took its baseline
    // would count as there at start), and the pages have loaded, so what
    // the program grows by from here is the copies' doing.
    for (let n = 1; ; n++) {
      await xclipCopy(desk.env, `copied first ${n}`);
      try {
        await waitFor('the first copy', async () => texts(store).length > 0, 3000);
        break;
      } catch (e) {
        if (n >= 40) throw e;
      }
    }
    const earlier = texts(store).length;
    const since = () => texts(store).slice(earlier);
    await settled(pid);
    const owner = async (args) => {
      const child = incrOwner(desk.env, args);
      owners.push(child);
      await waitFor('the owner', async () => child.lines.includes('ready'));
      return child;
    };
    await fn({ desk, program, store, pid, owner, since });
  } finally {
    for (const o of owners) o.kill('SIGKILL');
    await desk.close();
  }
}

const texts = (store) => clips(store).map((c) => c.content);

// On the wire the claim is 32 bits: 4 GiB - 1 at most, which a 64-bit Xlib
// hands over sign-extended (as -1); 2 GiB - 1 is the largest it hands over
// as it is.
test('owners claiming 4 GiB and 2 GiB have their texts stored; nothing near the claims is reserved', async (c) => {
  await withProgram(async ({ pid, owner, since }) => {
    for (const [what, claim] of [['4 GiB', 2 ** 32 - 1], ['2 GiB', 2 ** 31 - 1]]) {
      const text = `claims ${what}`;
      const before = memory(pid);
      // Chunks half a second apart, so the transfer lasts long enough to be
      // looked at while it runs.
      await owner(['--claim', String(claim), '--text', text, '--chunk', '7', '--delay', '500']);
      let most = before.size;
      await waitFor(`the copy claiming ${what}`, async () => {
        most = Math.max(most, memory(pid).size);
        return since().includes(text);
      });
      c.diagnostic(`${what} claimed: address space +${((most - before.size) / MiB).toFixed(1)} MiB during the transfer`);
      assert.ok(most - before.size < LIMIT + SLACK, `${what} claimed: the address space grew ${most - before.size} bytes`);
    }
  });
});

test('an owner sending without end is given up at the limit; a copy made after is stored', async (c) => {
  await withProgram(async ({ desk, program, pid, owner, since }) => {
    const before = memory(pid);
    resetPeak(pid);
    const endless = await owner(['--endless', '--chunk', String(256 * 1024), '--text', 'endless ']);
    let grew = 0;
    await waitFor(
      'the transfer given up',
      async () => {
        grew = Math.max(grew, memory(pid).rss - before.rss);
        // Past the bound the transfer would go on for ever: stop it there.
        return grew > LIMIT + SLACK || /given up/.test(program.stderrText);
      },
      240000,
    );
    const peak = memory(pid).hwm - before.rss;
    c.diagnostic(`resident peak +${(peak / MiB).toFixed(1)} MiB`);
    assert.ok(peak < LIMIT + SLACK, `the resident peak grew ${peak} bytes`);
    assert.equal(endless.exitCode, null, 'the endless owner is still serving');

    await xclipCopy(desk.env, 'copied after the endless one');
    await waitFor('the ordinary copy', async () => since().includes('copied after the endless one'));
    assert.deepEqual(since(), ['copied after the endless one']);
    assert.ok(memory(pid).rss - before.rss < SLACK, 'the given-up transfer was let go');
  });
});

test('a copy made while a slow owner trickles its transfer is stored at once', async () => {
  await withProgram(async ({ desk, owner, since }) => {
    // A few bytes a second, always just inside the silence the reader allows.
    const slow = await owner(['--endless', '--chunk', '4', '--delay', '1000', '--text', 'slow ']);
    await waitFor('the slow transfer', async () => slow.lines.includes('sending'));
    await xclipCopy(desk.env, 'copied during the trickle');
    // The trickle would hold the reader for ever; the new offer is read
    // once the clipboard changes owner.
    await waitFor('the copy made meanwhile', async () => since().includes('copied during the trickle'), 20000);
    assert.deepEqual(since(), ['copied during the trickle']);
    assert.equal(slow.exitCode, null, 'the slow owner is still sending');
  });
});

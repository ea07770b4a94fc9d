import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { descendants, programBinary, startDesktop } from './harness.js';

let desktop;
after(async () => { if (desktop) await desktop.close(); });

const webProcesses = (pid) => descendants(pid).filter((c) => c.comm.startsWith('WebKitWebProces'));
const LABELS = ['main', 'popup', 'settings', 'control'];

// How many times each window has finished loading a page, from the
// program's trace lines ("corvane-startup <ms> page loaded <label>").
function countLoads(program) {
  const counts = Object.fromEntries(LABELS.map((l) => [l, 0]));
  let rest = '';
  program.stderr.on('data', (d) => {
    const lines = (rest + d).split('\n');
    rest = lines.pop();
    for (const line of lines) {
      const m = /^corvane-startup [\d.]+ page loaded (\w+)$/.exec(line);
      if (m && m[1] in counts) counts[m[1]]++;
    }
  });
  return () => ({ ...counts });
}

test('all four windows share one web process, which comes back after a crash', async () => {
  desktop = await startDesktop();
  desktop.env.CORVANE_TRACE_STARTUP = '1';
  const program = desktop.start(programBinary(), []);
  const loads = countLoads(program);
  // The hidden windows load their pages a moment after the dashboard's.
  await desktop.waitFor('every window\'s page', () => LABELS.every((l) => loads()[l] >= 1), 60000);
  const before = webProcesses(program.pid);
  assert.equal(before.length, 1, JSON.stringify(descendants(program.pid)));

  // Each window loads again (the dashboard may also have reloaded itself
  // once on this first start): count from here.
  const loadedBefore = loads();
  process.kill(before[0].pid, 'SIGKILL');
  await desktop.waitFor('every window\'s page loaded again', () =>
    LABELS.every((l) => loads()[l] > loadedBefore[l]), 60000);
  assert.equal(program.exitCode, null, program.stderrText);
  const now = webProcesses(program.pid);
  assert.equal(now.length, 1, JSON.stringify(descendants(program.pid)));
  assert.notEqual(now[0].pid, before[0].pid);
});

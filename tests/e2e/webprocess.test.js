import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { descendants, programBinary, startDesktop } from './harness.js';

let desktop;
after(async () => { if (desktop) await desktop.close(); });

const webProcesses = (pid) => descendants(pid).filter((c) => c.comm.startsWith('WebKitWebProces'));

test('all four windows share one web process, which comes back after a crash', async () => {
  desktop = await startDesktop();
  const program = desktop.start(programBinary(), []);
  // The hidden windows' pages load a moment after the dashboard's; under a
  // busy machine give them ample time.
  await desktop.sleep(6000);
  await desktop.waitFor('the web process', () => webProcesses(program.pid).length > 0);
  const before = webProcesses(program.pid);
  assert.equal(before.length, 1, JSON.stringify(descendants(program.pid)));
  process.kill(before[0].pid, 'SIGKILL');
  await desktop.waitFor('a new web process for the reloaded pages', () =>
    webProcesses(program.pid).some((c) => c.pid !== before[0].pid), 30000);
  await desktop.sleep(500);
  assert.equal(program.exitCode, null, program.stderrText);
  assert.equal(webProcesses(program.pid).length, 1);
});

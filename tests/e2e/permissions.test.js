import { test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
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

test('window commands granted to a window act only on that window', async () => {
  const cases = [
    ['popup', 'plugin:window|set_ignore_cursor_events', 'main', { value: true }],
    ['control', 'plugin:window|set_size', 'main', { value: { type: 'Logical', width: 10, height: 10 } }],
    ['control', 'plugin:window|set_position', 'settings', { value: { type: 'Physical', x: 1, y: 2 } }],
    // Granted to every window, but each acts on its own.
    ['popup', 'plugin:window|hide', 'main', {}],
    ['popup', 'plugin:window|internal_toggle_maximize', 'main', {}],
    ['settings', 'plugin:window|hide', 'main', {}],
  ];
  for (const [from, cmd, target, args] of cases) {
    await use(from);
    assert.deepEqual(await invoke(t.p.session, cmd, { ...args, label: target }), refusal(cmd, target),
      `${from} ${cmd} on ${target}`);
  }
  await use('popup');
  const own = await invoke(t.p.session, 'plugin:window|set_ignore_cursor_events', { value: false, label: 'popup' });
  assert.deepEqual(own, { ok: true, value: null });
  await use('main');
  assert.deepEqual(await invoke(t.p.session, 'plugin:window|is_visible'), { ok: true, value: true });
  assert.deepEqual(await invoke(t.p.session, 'plugin:window|is_maximized'), { ok: true, value: false });
});

test('an argument that is not valid Unicode is refused with an argument text', async () => {
  await use('main');
  // Built in the page: a lone surrogate would not survive the way here.
  const answer = await t.p.session.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const filename = 'a' + String.fromCharCode(0xd800) + 'b.png';
     window.webkit.messageHandlers.corvane.postMessage({ cmd: 'download_image',
       args: { content: 'data:image/png;base64,iVBORw0KGgo=', filename } })
       .then((v) => done({ ok: true, value: v }), (e) => done({ ok: false, error: e.message }));`);
  assert.deepEqual(answer, { ok: false, error: 'invalid args `filename` for command `download_image`: ' +
    'a text holds an unpaired surrogate, which is not valid Unicode' });
});

test('a page cannot send anything to another address', async () => {
  // A loopback listener per way out, counting every connection whatever its
  // protocol; a blocked attempt is reported with the listener's port.
  const kinds = ['beacon', 'fetch', 'image', 'socket'];
  let connections = 0;
  const servers = kinds.map(() => net.createServer((s) => { connections++; s.destroy(); }));
  await Promise.all(servers.map((s) => new Promise((r) => s.listen(0, '127.0.0.1', r))));
  const ports = Object.fromEntries(kinds.map((k, i) => [k, servers[i].address().port]));
  try {
    for (const label of ['main', 'popup']) {
      await use(label);
      const blocked = await t.p.session.executeAsyncScript(
        `const [ports, done] = [arguments[0], arguments[arguments.length - 1]];
         const at = (kind, scheme = 'http') => scheme + '://127.0.0.1:' + ports[kind] + '/';
         const seen = new Set();
         const note = (kind) => { if (seen.size < 4 && !seen.has(kind) && seen.add(kind).size === 4) done([...seen].sort()); };
         document.addEventListener('securitypolicyviolation', (e) => {
           for (const kind in ports) if (e.blockedURI.includes(':' + ports[kind])) note(kind);
         });
         fetch(at('fetch'), { mode: 'no-cors', method: 'POST', body: 'x' }).catch(() => {});
         new Image().src = at('image');
         try { if (!navigator.sendBeacon(at('beacon'), 'x')) note('beacon'); } catch { note('beacon'); }
         try { new WebSocket(at('socket', 'ws')); } catch { note('socket'); }`,
        ports,
      );
      assert.deepEqual(blocked, kinds, label);
    }
    assert.equal(connections, 0, 'a page reached a listener');
  } finally {
    for (const s of servers) s.close();
  }
});

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { handlesByLabel, invoke, startProgram, xwindows } from './harness.js';

let p;
let handles;

before(async () => {
  p = await startProgram();
  handles = await handlesByLabel(p.session);
});
after(async () => { if (p) await p.close(); });

const use = (label) => p.session.switchTo().window(handles[label]);

test('four windows with their labels, sizes and start visibility', async () => {
  assert.deepEqual(Object.keys(handles).sort(), ['control', 'main', 'popup', 'settings']);
  const expected = {
    main: { width: 900, height: 620, visible: true },
    popup: { width: 360, height: 480, visible: false },
    settings: { width: 390, height: 640, visible: false },
    control: { width: 280, height: 360, visible: false },
  };
  await use('main');
  assert.deepEqual((await invoke(p.session, 'plugin:window|get_all_windows')).value,
    ['main', 'popup', 'settings', 'control']);
  for (const [label, e] of Object.entries(expected)) {
    const size = await invoke(p.session, 'plugin:window|inner_size', { label });
    assert.deepEqual(size.value, { width: e.width, height: e.height }, label);
    const visible = await invoke(p.session, 'plugin:window|is_visible', { label });
    assert.equal(visible.value, e.visible, label);
  }
  await p.waitFor('main focused', async () =>
    (await invoke(p.session, 'plugin:window|is_focused', { label: 'main' })).value === true);
  assert.equal((await invoke(p.session, 'plugin:app|version')).value, '2.2.1');
});

test('every page is served from the index and routed by its path', async () => {
  await use('main');
  const pages = await p.session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    Promise.all(['/', '/index.html', '/settings', '/no/such/page'].map((u) =>
      fetch(u).then(async (r) => ({ status: r.status, type: r.headers.get('content-type'), body: await r.text() }))))
      .then(done, (e) => done({ error: String(e) }));`);
  assert.ok(Array.isArray(pages), JSON.stringify(pages));
  for (const r of pages) {
    assert.equal(r.status, 200);
    assert.match(r.type, /^text\/html/);
    assert.equal(r.body, pages[0].body);
  }
  assert.match(pages[0].body, /<html lang="en"/);
  const texts = { main: 'Dashboard', popup: 'Popup', settings: 'Settings', control: 'Control panel' };
  for (const [label, text] of Object.entries(texts)) {
    await use(label);
    await p.waitFor(`${label} page`, async () =>
      (await p.session.executeScript('return document.querySelector("main")?.textContent ?? ""')).includes(text));
  }
  // An unknown path renders the error page inside the root layout.
  await use('settings');
  await p.session.get('corvane://localhost/no/such/page');
  const heading = await p.session.wait(async () => {
    const h = await p.session.findElements(By.css('h1'));
    return h.length ? h[0].getText() : null;
  }, 10000);
  assert.equal(heading, '404');
  await p.session.get('corvane://localhost/settings');
});

test('a right-click shows no context menu, also over a text field', async () => {
  await use('main');
  await p.session.executeScript(`
    const i = document.createElement('input'); i.id = 'probe'; i.value = 'text';
    document.body.appendChild(i);`);
  const before = xwindows(p.env).length;
  const actions = p.session.actions({ async: true });
  await actions.contextClick(await p.session.findElement(By.css('main'))).perform();
  await actions.contextClick(await p.session.findElement(By.id('probe'))).perform();
  await p.sleep(500);
  assert.equal(xwindows(p.env).length, before);
  await p.session.actions({ async: true }).sendKeys('\uE00C').perform().catch(() => {});
});

test('a page that navigates to another origin stays where it is', async () => {
  await use('main');
  const start = await p.session.getCurrentUrl();
  assert.equal(start, 'corvane://localhost/');
  await p.session.executeScript(`location.href = 'https://example.com/';`);
  await p.sleep(700);
  assert.equal(await p.session.getCurrentUrl(), start);
  await p.session.executeScript(`window.open('https://example.com/', '_blank');`);
  await p.sleep(300);
  assert.equal((await p.session.getAllWindowHandles()).length, 4);
});

test('local storage written in one window is seen in the others', async () => {
  await use('settings');
  await p.session.executeScript(`localStorage.setItem('corvane.e2e', 'shared')`);
  await use('popup');
  assert.equal(await p.session.executeScript(`return localStorage.getItem('corvane.e2e')`), 'shared');
});

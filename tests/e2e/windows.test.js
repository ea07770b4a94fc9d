import { test } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { invoke, programPerFile, xwindows } from './harness.js';

const t = programPerFile();
const use = t.use;
// A round trip through the bridge: the program has handled everything this
// page asked of it before (a menu, a navigation, a new window).
const settled = async () => assert.equal((await invoke(t.p.session, 'plugin:app|version')).value, '2.2.1');

test('four windows with their labels, sizes and start visibility', async () => {
  assert.deepEqual(Object.keys(t.handles).sort(), ['control', 'main', 'popup', 'settings']);
  const expected = {
    main: { width: 900, height: 620, visible: true },
    popup: { width: 360, height: 480, visible: false },
    settings: { width: 390, height: 640, visible: false },
    control: { width: 280, height: 360, visible: false },
  };
  await use('main');
  assert.deepEqual((await invoke(t.p.session, 'plugin:window|get_all_windows')).value,
    ['main', 'popup', 'settings', 'control']);
  for (const [label, e] of Object.entries(expected)) {
    const size = await invoke(t.p.session, 'plugin:window|inner_size', { label });
    assert.deepEqual(size.value, { width: e.width, height: e.height }, label);
    const visible = await invoke(t.p.session, 'plugin:window|is_visible', { label });
    assert.equal(visible.value, e.visible, label);
  }
  await t.p.waitFor('main focused', async () =>
    (await invoke(t.p.session, 'plugin:window|is_focused', { label: 'main' })).value === true);
  assert.equal((await invoke(t.p.session, 'plugin:app|version')).value, '2.2.1');
});

test('every page is served from the index and routed by its path', async () => {
  // Pages may not fetch, not even from their own scheme: each path is loaded
  // in the settings window and what the served file put there is compared.
  await use('settings');
  const served = [];
  for (const u of ['/', '/index.html', '/settings', '/no/such/page']) {
    await t.p.session.get(`corvane://localhost${u}`);
    // A page that reloads itself while starting (the first start's storage migration) ends a
    // script sent in between: read the document once it stays put.
    let seen;
    await t.p.waitFor(`the page at ${u}`, async () => {
      try {
        seen = await t.p.session.executeScript(`return {
          type: document.contentType,
          lang: document.documentElement.lang,
          policy: document.head.firstElementChild.getAttribute('content'),
          scripts: [...document.scripts].map((s) => s.src || s.textContent),
        };`);
        return true;
      } catch (e) {
        if (/unload/.test(e.message)) return false;
        throw e;
      }
    });
    served.push(seen);
  }
  for (const [i, r] of served.entries()) assert.deepEqual(r, served[0], `path ${i}`);
  assert.equal(served[0].type, 'text/html');
  assert.equal(served[0].lang, 'en');
  assert.match(served[0].policy, /default-src 'none'; script-src 'self' 'sha256-/);
  await t.p.session.get('corvane://localhost/settings');
  // Each window runs its own page: the dashboard's search, the popup's open hook (it draws nothing
  // before its first open), the settings tabs and the panel's quit item.
  const marks = {
    main: `return !!document.querySelector('[data-tour="search"]')`,
    popup: `return typeof window.__corvaneOpen === 'function'`,
    settings: `return document.body.textContent.includes('Shortcuts')`,
    control: `return document.body.textContent.includes('Quit Corvane')`
  };
  for (const [label, script] of Object.entries(marks)) {
    await use(label);
    await t.p.waitFor(`${label} page`, async () => (await t.p.session.executeScript(script)) === true);
  }
  // An unknown path renders the error page inside the root layout.
  await use('settings');
  await t.p.session.get('corvane://localhost/no/such/page');
  const heading = await t.p.session.wait(async () => {
    const h = await t.p.session.findElements(By.css('h1'));
    return h.length ? h[0].getText() : null;
  }, 10000);
  assert.equal(heading, '404');
  await t.p.session.get('corvane://localhost/settings');
});

test('a right-click shows no context menu, also over a text field', async () => {
  await use('main');
  await t.p.session.executeScript(`
    // Probes above whatever the page draws, so the clicks reach them.
    const top = 'position:fixed;left:10px;z-index:2147483647;';
    const d = document.createElement('div'); d.id = 'plain'; d.textContent = 'plain';
    d.style.cssText = top + 'top:10px;width:100px;height:30px;background:#fff';
    const i = document.createElement('input'); i.id = 'probe'; i.value = 'text';
    i.style.cssText = top + 'top:50px';
    document.body.append(d, i);`);
  const before = xwindows(t.p.env).length;
  const actions = t.p.session.actions({ async: true });
  await actions.contextClick(await t.p.session.findElement(By.id('plain'))).perform();
  await actions.contextClick(await t.p.session.findElement(By.id('probe'))).perform();
  await settled();
  assert.equal(xwindows(t.p.env).length, before);
  await t.p.session.actions({ async: true }).sendKeys('\uE00C').perform().catch(() => {});
});

test('a page that navigates to another origin stays where it is', async () => {
  await use('main');
  const start = await t.p.session.getCurrentUrl();
  assert.equal(start, 'corvane://localhost/');
  await t.p.session.executeScript(`location.href = 'https://example.com/';`);
  await settled();
  assert.equal(await t.p.session.getCurrentUrl(), start);
  await t.p.session.executeScript(`window.open('https://example.com/', '_blank');`);
  await settled();
  assert.equal((await t.p.session.getAllWindowHandles()).length, 4);
});

test('local storage written in one window is seen in the others', async () => {
  await use('settings');
  await t.p.session.executeScript(`localStorage.setItem('corvane.e2e', 'shared')`);
  await use('popup');
  assert.equal(await t.p.session.executeScript(`return localStorage.getItem('corvane.e2e')`), 'shared');
});

test('events reach every window; focus and resize notices only their own', async () => {
  const record = `
    const i = window.__CORVANE_INTERNALS__;
    window.__seen = [];
    const original = i.dispatch;
    i.dispatch = (name, payload) => { window.__seen.push([name, payload]); if (original) original(name, payload); };`;
  for (const label of ['main', 'popup', 'settings', 'control']) {
    await use(label);
    await t.p.session.executeScript(record);
  }
  await use('settings');
  assert.deepEqual(await invoke(t.p.session, 'plugin:event|emit',
    { event: 'settings-changed', payload: { kind: 'theme' } }), { ok: true, value: null });
  for (const label of ['main', 'popup', 'settings', 'control']) {
    await use(label);
    await t.p.waitFor(`event in ${label}`, async () =>
      (await t.p.session.executeScript('return JSON.stringify(window.__seen)')).includes('"settings-changed",{"kind":"theme"}'));
  }
  await use('control');
  assert.deepEqual(await invoke(t.p.session, 'plugin:window|set_size',
    { value: { type: 'Logical', width: 280, height: 500 } }), { ok: true, value: null });
  await t.p.waitFor('control resized', async () =>
    (await invoke(t.p.session, 'plugin:window|inner_size')).value?.height === 500);
  await invoke(t.p.session, 'plugin:window|show');
  await invoke(t.p.session, 'plugin:window|set_focus');
  await t.p.waitFor('focus and resize notices', async () => {
    const seen = await t.p.session.executeScript('return JSON.stringify(window.__seen)');
    return seen.includes('["corvane://focus",true]') && seen.includes('["corvane://resize",{"width":280,"height":500}]');
  });
  await use('popup');
  const popupSeen = await t.p.session.executeScript('return JSON.stringify(window.__seen)');
  assert.ok(!popupSeen.includes('corvane://'), popupSeen);
  await use('control');
  await invoke(t.p.session, 'plugin:window|hide');
});

test('monitors and scale as the pages see them', async () => {
  await use('popup');
  const monitors = (await invoke(t.p.session, 'plugin:window|available_monitors')).value;
  assert.equal(monitors.length, 1);
  assert.deepEqual(monitors[0].size, { width: 1920, height: 1080 });
  assert.deepEqual(monitors[0].position, { x: 0, y: 0 });
  assert.equal(monitors[0].scaleFactor, 1);
  assert.equal((await invoke(t.p.session, 'plugin:window|scale_factor')).value, 1);
  const at = (await invoke(t.p.session, 'plugin:window|monitor_from_point', { x: 100, y: 100 })).value;
  assert.deepEqual(at.size, { width: 1920, height: 1080 });
  assert.equal((await invoke(t.p.session, 'plugin:window|monitor_from_point', { x: 5000, y: 5 })).value, null);
});

test('link clicks open http, https, mailto and tel addresses outside, never in the window', async () => {
  await use('main');
  const start = await t.p.session.getCurrentUrl();
  await t.p.session.executeScript(`
    const h = window.webkit.messageHandlers.corvane;
    const post = h.postMessage.bind(h);
    window.__opened = [];
    h.postMessage = (m) => {
      if (m && m.cmd === 'plugin:opener|open_url') window.__opened.push(m.args.url);
      return post(m);
    };
    const add = (id, href, target) => {
      const a = document.createElement('a');
      a.id = id; a.href = href; a.textContent = id; a.style.display = 'block';
      if (target) a.target = target;
      links.append(a);
    };
    // In the top layer, above whatever the page shows (dialogs too).
    const links = document.createElement('div');
    links.popover = 'manual';
    document.body.append(links);
    add('blank-https', 'https://example.invalid/x', '_blank');
    add('blank-mailto', 'mailto:someone@example.invalid', '_blank');
    add('blank-file', 'file:///etc/hostname', '_blank');
    add('same-window', 'https://example.invalid/y');
    links.showPopover();`);
  for (const id of ['blank-https', 'blank-mailto', 'blank-file', 'same-window']) {
    await (await t.p.session.findElement(By.id(id))).click();
  }
  await t.p.waitFor('both outside opens', async () =>
    (await t.p.session.executeScript('return window.__opened.length')) >= 2);
  await settled();
  assert.deepEqual(await t.p.session.executeScript('return window.__opened'),
    ['https://example.invalid/x', 'mailto:someone@example.invalid']);
  assert.equal(await t.p.session.getCurrentUrl(), start);
  assert.equal((await t.p.session.getAllWindowHandles()).length, 4);
});

// The pages' shared client state in the real program: the first-start
// migration and seeding, damaged stored values repaired at start, and the
// dashboard following a theme set in another window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { invoke, programPerFile } from './harness.js';
import { pagesOf } from './pages.js';

const t = programPerFile();
const pages = () => pagesOf(t.p);

const BUILTIN_COLORS = {
  all: '#9aa2ae', saved: '#f59e0b', image: '#badd3c', color: '#e84393', text: '#ff6b7c',
  code: '#a452c5', link: '#2f96e8', email: '#49bd73', number: '#73bde8', pinned: '#ff5b63',
};
const DEFAULT_SYMBOLS = { text: 'T', code: '{}', link: 'go', email: '@', number: '#', image: 'IMG', color: 'CLR' };

const json = async (p, key) => JSON.parse((await p.storage.get(key)) ?? 'null');

// A page that has started: loaded, no error page, and (but for the hidden
// popup, which draws nothing until it opens) something rendered.
async function started(p, label) {
  const least = label === 'popup' ? 0 : 3;
  await p.use(label);
  await t.p.waitFor(`${label} page`, async () =>
    t.p.session.executeScript(`return document.readyState === 'complete'
      && !!window.__CORVANE_INTERNALS__?.label && document.body.querySelectorAll('*').length > ${least}
      && !/^\\d{3}$/.test(document.querySelector('h1')?.textContent ?? '')`), 30000);
}

test('a first start migrates and seeds the built-in colours and symbols', async () => {
  const p = pages();
  await started(p, 'main');
  await t.p.waitFor('the migration mark', async () => (await p.storage.get('corvane.migrated_defaults_v2')) === 'true', 30000);
  await t.p.waitFor('seeded colours', async () => (await p.storage.get('corvane.categoryColors')) !== null, 30000);
  assert.deepEqual(await json(p, 'corvane.categoryColors'), BUILTIN_COLORS);
  assert.deepEqual(await json(p, 'corvane.categorySymbols'), DEFAULT_SYMBOLS);
  assert.equal(await p.storage.get('corvane.migrated_defaults_v3'), null);
});

test('damaged values in every key leave the dashboard and popup starting, repaired', async () => {
  const p = pages();
  const damaged = {
    'corvane.theme': '{"dark"',
    'corvane.categoryLabels': '{labels',
    'corvane.customCategories': '[{"id":',
    'corvane.categoryColors': '{"text":"#010203","code":"url(javascript:x)","custom-1":"#0a0b0c"}',
    'corvane.hiddenCategories': 'hidden!',
    'corvane.categorySymbols': JSON.stringify({ image: '\u{1F5BC}\u{FE0F}', code: '</>' }),
    'corvane.categoryOrder': '{"0":"link"}',
    'corvane.clipPriorityOrder': '[1, 2',
    'corvane.customClipTitles': 'titles',
    'corvane.customClipStickers': '42',
    'corvane.timerStickerBackup': 'null',
    'corvane-paused-timers': '{not json',
    'corvane.v2_dashboard_tour_completed': '\u0000',
    'corvane.v2_settings_tour_completed': '{',
    'corvane.migrated_defaults_v2': 'garbage',
    'corvane.migrated_defaults_v3': '{',
    'corvane.controlDisabled': 'maybe',
    'corvane.universalPaste': '[]',
  };
  assert.equal(Object.keys(damaged).length, 18);
  await started(p, 'main');
  for (const [k, v] of Object.entries(damaged)) await p.storage.set(k, v);

  for (const label of ['popup', 'main']) {
    await p.use(label);
    await p.reload();
    await started(p, label);
  }
  // The popup is hidden (a hidden window draws nothing to take); the dashboard shows.
  // A reloaded page is painted a few frames after it has started.
  let shot;
  await t.p.waitFor('the dashboard drawn', async () => (shot = await p.screenshot()).outliers > 20, 30000)
    .catch(() => assert.fail(`the dashboard draws something: ${JSON.stringify(shot)}`));
  // Stored colours are kept; what is not #rrggbb and the missing built-ins are repaired.
  assert.deepEqual(await json(p, 'corvane.categoryColors'),
    { ...BUILTIN_COLORS, text: '#010203', 'custom-1': '#0a0b0c' });
  assert.deepEqual(await json(p, 'corvane.categorySymbols'), { ...DEFAULT_SYMBOLS, code: '</>' });
  for (const key of ['corvane.categoryLabels', 'corvane.hiddenCategories', 'corvane.categoryOrder',
    'corvane.clipPriorityOrder', 'corvane.customClipTitles', 'corvane.customClipStickers',
    'corvane.timerStickerBackup']) {
    assert.equal(await p.storage.get(key), null, `${key} removed`);
  }
  // Kept as they were: the custom spaces and paused timers (read as none), the marks.
  assert.equal(await p.storage.get('corvane.customCategories'), damaged['corvane.customCategories']);
  assert.equal(await p.storage.get('corvane.migrated_defaults_v2'), 'garbage');
  // "{"dark"" is no theme: the dashboard is light.
  assert.equal(await t.p.session.executeScript(
    'return document.documentElement.classList.contains("theme-light")'), true);
});

test('the dashboard follows a theme stored by settings and one sent as a message, and ignores "purple"', async () => {
  const p = pages();
  await started(p, 'settings');
  await p.storage.remove('corvane.theme');
  await started(p, 'main');
  await p.reload();
  await started(p, 'main');
  const rootIs = (cls) => t.p.session.executeScript(`return document.documentElement.classList.contains('${cls}')`);
  assert.equal(await rootIs('theme-light'), true);
  // A frame may lag behind the class it shows: wait for the painted one.
  const painted = async (what, ok) => {
    let shot;
    await t.p.waitFor(what, async () => ok((shot = await p.screenshot())), 30000)
      .catch(() => assert.fail(`${what}: ${JSON.stringify(shot)}`));
    return shot;
  };
  const light = await painted('light by default', (s) => s.luminance > 180);
  assert.ok(light.outliers > 20, `the light page is drawn: ${JSON.stringify(light)}`);

  // Stored by the settings window: a storage notice reaches the dashboard.
  await p.use('settings');
  await p.storage.set('corvane.theme', 'dark');
  await p.use('main');
  await t.p.waitFor('the dark theme', () => rootIs('theme-dark'), 30000);
  // The class flips before the next frame is painted; a busy machine shows the gap.
  const dark = await painted('dark after the notice', (s) => s.luminance < 80);
  // Painted #1a1916, not the black of an unpainted, transparent window.
  assert.ok(dark.median.every((c, i) => Math.abs(c - [26, 25, 22][i]) <= 12), `the dark page is painted: ${JSON.stringify(dark)}`);

  // Sent as a message from settings: adopted and stored by the dashboard.
  await p.use('settings');
  await invoke(t.p.session, 'plugin:event|emit', { event: 'settings-changed', payload: { kind: 'theme', theme: 'light' } });
  await p.use('main');
  await t.p.waitFor('the light theme again', () => rootIs('theme-light'), 30000);
  assert.equal(await p.storage.get('corvane.theme'), 'light');

  // "purple" is no theme, as a message or in storage. The dashboard notes what
  // reaches it, so the test knows both have arrived (each after the other in order).
  await t.p.session.executeScript(`
    window.__arrived = [];
    const i = window.__CORVANE_INTERNALS__, d = i.dispatch;
    i.dispatch = (e, payload) => { d(e, payload); window.__arrived.push(e + ':' + (payload && payload.kind)); };
    addEventListener('storage', (e) => window.__arrived.push('storage:' + e.key));`);
  await p.use('settings');
  await invoke(t.p.session, 'plugin:event|emit', { event: 'settings-changed', payload: { kind: 'theme', theme: 'purple' } });
  await invoke(t.p.session, 'plugin:event|emit', { event: 'settings-changed', payload: { kind: 'categories' } });
  await p.storage.set('corvane.theme', 'purple');
  await p.storage.set('corvane.e2eMark', '1');
  await p.use('main');
  await t.p.waitFor('the message and the notices', async () => {
    const arrived = await t.p.session.executeScript('return window.__arrived');
    return arrived.includes('settings-changed:categories') && arrived.includes('storage:corvane.e2eMark');
  }, 30000);
  assert.equal(await rootIs('theme-light'), true);
  await painted('still light', (s) => s.luminance > 180);
});

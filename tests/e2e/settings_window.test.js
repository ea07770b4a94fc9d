// The settings window in the real program: its first-run tour, the General
// tab's look, recording shortcuts with real keys, and hostile space names.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { invoke, programPerFile } from './harness.js';
import { activeWindow, key, recordEvents, seenEvents, windowId } from './desktop.js';
import { measurePng, pagesOf } from './pages.js';

const t = programPerFile();
let settingsId;

const popupVisible = async () => {
  await t.use('main');
  return (await invoke(t.p.session, 'plugin:window|is_visible', { label: 'popup' })).value;
};
const byText = (text) => t.p.session.findElement(By.xpath(`//*[normalize-space(.)="${text}"]`));
const button = (name) =>
  t.p.session.findElement(By.xpath(`//button[normalize-space(.)="${name}" or @aria-label="${name}"]`));
const present = async (locator) => (await t.p.session.findElements(locator)).length > 0;
const feedback = async () => {
  const lines = await t.p.session.findElements(By.css('[role=alert], [role=status]'));
  return lines.length ? (await lines[0].getText()).trim() : '';
};

async function openSettings() {
  settingsId ??= windowId(t.p.env, 'Corvane Settings');
  await t.use('main');
  await invoke(t.p.session, 'show_settings_window');
  await t.p.waitFor('settings focused', async () => activeWindow(t.p.env) === settingsId);
  await t.use('settings');
}

test('the first open shows the settings tour; Escape ends it for good', async () => {
  await openSettings();
  const tour = By.css('[role=dialog][aria-label="Guided tour"]');
  await t.p.waitFor('tour shown', async () => present(tour));
  assert.ok(await byText('Welcome to Settings'));
  key(t.p.env, 'Escape');
  await t.p.waitFor('tour gone', async () => !(await present(tour)));
  assert.equal(await t.p.session.executeScript("return localStorage.getItem('corvane.v2_settings_tour_completed')"), 'true');
  // Open again and let the page's own 500 ms offer run: a timer the page
  // sets after the open and for longer fires after it.
  await recordEvents(t.p.session);
  await openSettings();
  await t.p.waitFor('settings-open delivered', async () =>
    (await seenEvents(t.p.session)).some(([name]) => name === 'settings-open'));
  await t.p.session.executeAsyncScript(
    'const done = arguments[arguments.length - 1]; setTimeout(() => requestAnimationFrame(() => done()), 600);');
  assert.equal(await present(tour), false);
});

test("every step of the replayed tour puts its card beside what it explains", async () => {
  await openSettings();
  const pages = pagesOf(t.p);
  await pages.clickRole('tab', 'General');
  await pages.clickRole('button', 'Replay settings tour');
  const marks = {
    Sections: 'settings-tabs',
    Appearance: 'settings-appearance',
    'Universal Paste': 'settings-universal-paste',
    Spaces: 'settings-spaces',
    'Global shortcuts': 'settings-shortcut',
    'Settings tour complete': 'settings-onboarding',
  };
  const seen = [];
  for (;;) {
    // Wait until the step is placed: its button is enabled and the card stands still.
    const step = await t.p.session.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
      (async () => {
        // The card: the dialog's child that holds the step's heading.
        const cardOf = () => {
          const dialog = document.querySelector('[role=dialog][aria-label="Guided tour"]');
          return [...(dialog?.children ?? [])].find((c) => c.querySelector('h2')) ?? null;
        };
        let last = '';
        for (let i = 0; i < 600; i++) {
          await frame();
          const card = cardOf();
          const primary = card && [...card.querySelectorAll('button')].find((b) => /^(Continue|Done)$/.test(b.textContent.trim()));
          if (!primary || primary.disabled) continue;
          const r = card.getBoundingClientRect();
          const now = [r.left, r.top, r.width, r.height].map(Math.round).join();
          const hole = document.querySelector('[aria-label="Guided tour"] .hole');
          if (now === last && !card.getAnimations().length && !hole?.getAnimations().length) break;
          last = now;
        }
        const card = cardOf();
        const hole = document.querySelector('[aria-label="Guided tour"] .hole');
        done({ title: card.querySelector('h2').textContent, card: card.getBoundingClientRect().toJSON(), hole: hole?.getBoundingClientRect().toJSON() ?? null });
      })();`);
    seen.push(step.title);
    const mark = marks[step.title];
    if (mark) {
      const target = await t.p.session.executeScript(
        'return document.querySelector(`[data-tour="${arguments[0]}"]`).getBoundingClientRect().toJSON()', mark);
      const apart = step.card.right <= target.left || target.right <= step.card.left ||
        step.card.bottom <= target.top || target.bottom <= step.card.top;
      assert.ok(apart, `${step.title}: card ${JSON.stringify(step.card)} on ${JSON.stringify(target)}`);
    }
    if (step.title === 'Spaces') {
      // The step lights the list of spaces it tells of, not just the heading.
      const list = await t.p.session.executeScript(
        'return document.querySelector(\'[role="list"][aria-label="Spaces"], ul[aria-label="Spaces"]\').parentElement.getBoundingClientRect().toJSON()');
      const { hole } = step;
      assert.ok(hole && hole.top <= list.top && hole.left <= list.left && hole.bottom >= list.bottom && hole.right >= list.right,
        `the lit hole ${JSON.stringify(hole)} takes in the list ${JSON.stringify(list)}`);
    }
    const last = step.title === 'Settings tour complete';
    await t.p.session.executeScript(`[...document.querySelectorAll('[aria-label="Guided tour"] button')]
      .find((b) => b.textContent.trim() === arguments[0]).click()`, last ? 'Done' : 'Continue');
    if (last) break;
  }
  assert.deepEqual(seen, ['Welcome to Settings', ...Object.keys(marks)]);
});

test('the General tab is light text on a dark, drawn page', async () => {
  await openSettings();
  await pagesOf(t.p).byRole('tab', 'General');
  // An unpainted window reads as even black; on the dark page the pixels
  // that stand out are the light text and controls.
  const shot = measurePng(Buffer.from(await t.p.session.takeScreenshot(), 'base64'));
  assert.ok(shot.luminance > 15 && shot.luminance < 80, `median luminance ${shot.luminance}`);
  assert.ok(shot.outliers > 300, `${shot.outliers} pixels stand out`);
  assert.ok(await byText('Corvane'));
});

async function record(editor, ...keys) {
  await (await button('Shortcuts')).click();
  const records = await t.p.session.findElements(By.xpath('//button[normalize-space(.)="Record"]'));
  await records[editor].click();
  await t.p.waitFor('settings focused', async () => activeWindow(t.p.env) === settingsId);
  key(t.p.env, ...keys);
  await t.p.waitFor('keys recorded', async () => present(By.xpath('//button[normalize-space(.)="Save"]')));
  await (await button('Save')).click();
}

// The popup's shortcut pressed with real keys opens the popup, and again closes it.
async function pressShowsAndHidesPopup(combo) {
  key(t.p.env, combo);
  await t.p.waitFor(`popup shown by ${combo}`, popupVisible);
  await t.p.sleep(300); // past the shortcut's debounce
  key(t.p.env, combo);
  await t.p.waitFor(`popup hidden by ${combo}`, async () => (await popupVisible()) === false);
}

const storedShortcut = async () => {
  await t.use('main');
  return (await invoke(t.p.session, 'get_shortcut')).value;
};

test('Ctrl+Alt+K recorded with real keys is saved and opens the popup', async () => {
  await openSettings();
  await record(0, 'ctrl+alt+k');
  await t.p.waitFor('saved', async () => (await feedback()) === 'Shortcut updated.');
  await pressShowsAndHidesPopup('ctrl+alt+k');
});

test('Shift+A is refused before it reaches the native side', async () => {
  await openSettings();
  await record(0, 'shift+a');
  await t.p.waitFor('refused', async () => (await feedback()) === 'Shift alone is not enough: include Ctrl, Alt or Win.');
  await (await button('Cancel')).click();
  assert.equal(await storedShortcut(), 'Control+Alt+KeyK');
});

test('a clash with the paste-next shortcut shows the native text', async () => {
  await openSettings();
  await record(0, 'ctrl+shift+v');
  await t.p.waitFor('clash shown', async () =>
    (await feedback()) === 'That shortcut is used by the Universal Paste Queue. Pick a different one.');
  await (await button('Cancel')).click();
  assert.equal(await storedShortcut(), 'Control+Alt+KeyK');
});

let holder;
after(() => holder?.kill());

test('a combination another program holds is refused, and the old one keeps working', async () => {
  const tool = path.join(path.dirname(process.env.CORVANE_BIN), 'corvane_grab_key');
  holder = spawn(tool, ['j', 'ctrl', 'alt'], { env: t.p.env, stdio: ['pipe', 'pipe', 'ignore'] });
  await new Promise((resolve) => holder.stdout.once('data', resolve));
  await openSettings();
  // The holder's grab takes the real keys, so they are pressed in the page.
  await (await button('Shortcuts')).click();
  await (await t.p.session.findElements(By.xpath('//button[normalize-space(.)="Record"]')))[0].click();
  await t.p.session.executeScript(`
    for (const [code, key] of [['ControlLeft', 'Control'], ['AltLeft', 'Alt'], ['KeyJ', 'j']])
      window.dispatchEvent(new KeyboardEvent('keydown', { code, key, ctrlKey: true, altKey: true, bubbles: true }));`);
  await (await button('Save')).click();
  await t.p.waitFor('refused', async () => /^Failed to register hotkey Control\+Alt\+KeyJ/.test(await feedback()));
  await (await button('Cancel')).click();
  assert.equal(await storedShortcut(), 'Control+Alt+KeyK');
  await pressShowsAndHidesPopup('ctrl+alt+k');
});

test('a space named like markup shows as text', async () => {
  await openSettings();
  const name = '<img src=x onerror=window.__hit=1>';
  await t.p.session.executeScript(
    `localStorage.setItem('corvane.customCategories', JSON.stringify([{ id: 'custom-1', label: arguments[0], dot: '#4a90d9' }]));`,
    name,
  );
  await invoke(t.p.session, 'plugin:event|emit', { event: 'settings-changed', payload: { kind: 'categories' } });
  const pages = pagesOf(t.p);
  await pages.clickRole('tab', 'Spaces');
  await pages.byText(name);
  await pages.byRole('button', `Rename ${name}`);
  assert.equal(await t.p.session.executeScript(
    `return document.querySelector('[role=tabpanel]').querySelectorAll('img').length`), 0);
  assert.equal(await t.p.session.executeScript('return window.__hit ?? null'), null);
});

test('a space renamed with real keys: typing goes into the field, Escape keeps the name, Enter commits', async () => {
  await openSettings();
  await t.p.session.executeScript(
    `localStorage.setItem('corvane.customCategories', JSON.stringify([{ id: 'custom-7', label: 'Errands', dot: '#4a90d9' }]));`);
  await invoke(t.p.session, 'plugin:event|emit', { event: 'settings-changed', payload: { kind: 'categories' } });
  const pages = pagesOf(t.p);
  const selected = await t.p.session.executeScript(
    `return [...document.querySelectorAll('[role=tab]')].find((b) => b.textContent.trim() === 'Spaces').getAttribute('aria-selected')`);
  if (selected !== 'true') await pages.clickRole('tab', 'Spaces');
  const stored = () => t.p.session.executeScript(
    `return JSON.parse(localStorage.getItem('corvane.customCategories')).find((c) => c.id === 'custom-7').label`);
  for (const [typed, end, label] of [['Lost', 'Escape', 'Errands'], ['Trips', 'Return', 'Trips']]) {
    await pages.clickRole('button', `Rename ${await stored()}`);
    await pages.byRole('textbox', 'Space name');
    await t.p.waitFor('settings focused', async () => activeWindow(t.p.env) === settingsId);
    key(t.p.env, ...[...typed].map((c) => c.toLowerCase() === c ? c : `shift+${c.toLowerCase()}`), end);
    await t.p.waitFor(`rename ended by ${end}`, async () => !(await present(By.css('input[aria-label="Space name"]'))));
    assert.equal(await stored(), label);
    await pages.byText(label);
  }
});

test('a long list of spaces scrolls inside the window down to the last one', async () => {
  await openSettings();
  const spaces = Array.from({ length: 60 }, (_, i) => ({ id: `custom-${i + 1}`, label: `Space ${i + 1}`, dot: '#4a90d9' }));
  await t.p.session.executeScript(
    `localStorage.setItem('corvane.customCategories', JSON.stringify(arguments[0]));`, spaces);
  await invoke(t.p.session, 'plugin:event|emit', { event: 'settings-changed', payload: { kind: 'categories' } });
  const pages = pagesOf(t.p);
  const selected = await t.p.session.executeScript(
    `return [...document.querySelectorAll('[role=tab]')].find((b) => b.textContent.trim() === 'Spaces').getAttribute('aria-selected')`);
  if (selected !== 'true') await pages.clickRole('tab', 'Spaces');
  await pages.byText('Space 1');
  const box = () => t.p.session.executeScript(`
    const box = document.querySelector('[role=tabpanel] ul[aria-label="Spaces"]').parentElement;
    const r = box.getBoundingClientRect();
    return { bottom: r.bottom, inner: window.innerHeight, scroll: box.scrollHeight, client: box.clientHeight };`);
  const b = await box();
  assert.ok(b.bottom <= b.inner, `the list ends inside the window: ${JSON.stringify(b)}`);
  assert.ok(b.scroll > b.client, `the list scrolls: ${JSON.stringify(b)}`);
  // The box around the list scrolls (the list itself holds the rows not built as padding).
  await t.p.session.executeScript(`const box = document.querySelector('[role=tabpanel] ul[aria-label="Spaces"]').parentElement;
    box.scrollTop = box.scrollHeight;`);
  await t.p.waitFor('the last space in view', async () => t.p.session.executeScript(`
    const el = [...document.querySelectorAll('[role=tabpanel] li')].find((li) => li.textContent.includes('Space 60'));
    if (!el) return false;
    const r = el.getBoundingClientRect();
    return r.top >= 0 && r.bottom <= window.innerHeight;`));
});

// How the popup's parts read in the real program: the queue panel shows short
// items whole and lets its line scroll, and a hovered row button keeps its
// icon legible in the dark theme.
import { beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { invoke, programPerFile } from './harness.js';
import { geometry, key, windowId, x } from './desktop.js';
import { decodePng } from './capture_helpers.js';
import { popupHelpers } from './popup_helpers.js';

const t = programPerFile();
const { env, hideLeftOpen, copy, page, openPopup, expectHidden, press, hoverRow, stillPoint, idOf } = popupHelpers(t);

beforeEach(hideLeftOpen);

const LONG = 'a queued text that is longer than twenty-five';

test('the queue panel shows short items whole, each pill uncut, and its line scrolls', async () => {
  await openPopup();
  await press('Universal Paste');
  for (const text of ['alpha', 'beta', LONG]) await copy(text);
  await t.use('popup');
  const pills = () =>
    page(`const line = document.querySelector('section[aria-label="Universal Paste"] b')?.closest('span')?.parentElement;
          if (!line) return null;
          return { pills: [...line.children].map((p) => ({ text: p.textContent, cut: p.scrollWidth > p.clientWidth + 0.5 })),
                   scrolls: getComputedStyle(line).overflowX === 'auto' };`);
  let seen = null;
  await t.p.waitFor('three pills', async () => (seen = await pills())?.pills.length === 3);
  assert.deepEqual(seen.pills, [
    { text: 'Next: alpha', cut: false },
    { text: 'beta', cut: false },
    { text: 'a queued text that is lon...', cut: false },
  ]);
  assert.equal(seen.scrolls, true);
  await press('Clear Queue');
  await press('Universal Paste');
  key(env(), 'Escape');
  await expectHidden();
});

// WCAG relative luminance of an sRGB pixel.
const luminance = (r, g, b) => {
  const lin = (c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
};

test('dark theme: a hovered row button keeps its white icon legible on its face (3:1 at least)', async () => {
  await copy('hover me');
  await openPopup();
  await page('localStorage.setItem("corvane.theme", "dark")');
  await invoke(t.p.session, 'plugin:event|emit', { event: 'settings-changed', payload: { kind: 'theme', theme: 'dark' } });
  await t.p.waitFor('the dark theme', async () => page('return !!document.querySelector(".dark")'));
  const id = idOf('hover me');
  await hoverRow(id);
  for (const name of ['Save', 'Pin', 'Delete']) {
    const find = `return document.querySelector('[role="button"][data-id="' + arguments[0] + '"] button[aria-label="' + arguments[1] + '"]');`;
    const [px, py] = await stillPoint(`the row's ${name}`, find, id, name);
    const g = geometry(env(), windowId(env(), 'Corvane Popup'));
    x(env(), 'xdotool', 'mousemove', String(Math.round(g.x + px)), String(Math.round(g.y + py)));
    await t.p.waitFor(`${name} hovered`, async () => page(`return (function () { ${find} }).apply(null, arguments)?.matches(':hover')`, id, name));
    // The face settles after its transition: the median pixel of two shots agrees.
    const button = await t.p.session.findElement(By.css(`[role="button"][data-id="${id}"] button[aria-label="${name}"]`));
    let face = -1;
    let icon = 0;
    await t.p.waitFor(`${name}'s hovered face at rest`, async () => {
      const img = decodePng(Buffer.from(await button.takeScreenshot(), 'base64'));
      const lum = [];
      for (let i = 0; i < img.rgba.length; i += 4) lum.push(luminance(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]));
      const sorted = [...lum].sort((a, b) => a - b);
      const median = sorted[Math.floor(sorted.length / 2)];
      const same = Math.abs(median - face) < 0.005;
      face = median;
      icon = sorted.at(-1);
      return same;
    });
    const ratio = (icon + 0.05) / (face + 0.05);
    assert.ok(ratio >= 3, `${name}: icon ${icon.toFixed(3)} on face ${face.toFixed(3)} gives ${ratio.toFixed(2)}:1`);
  }
  await page('localStorage.setItem("corvane.theme", "light")');
  await invoke(t.p.session, 'plugin:event|emit', { event: 'settings-changed', payload: { kind: 'theme', theme: 'light' } });
  key(env(), 'Escape');
  await expectHidden();
});

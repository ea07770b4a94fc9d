// The program's mark where a user meets it first: in the dashboard's top
// bar, drawn on the bar itself with no dark square around it, and as the
// icon the desktop shows for each of its windows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { programPerFile } from './harness.js';
import { programIcon, windowIcon, windowId } from './desktop.js';
import { pagesOf } from './pages.js';
import { decodePng } from './capture_helpers.js';

const t = programPerFile();

test('the top bar shows the logo on the bar colour, its corners see-through', async () => {
  const p = pagesOf(t.p);
  const s = t.p.session;
  await p.use('main');
  // The first start's onboarding tour dims the board: start as a user who finished it.
  await p.storage.set('corvane.v2_dashboard_tour_completed', 'true');
  await p.reload();
  const logo = await p.byRole('img', 'Corvane');
  await t.p.waitFor('the logo drawn', () => s.executeScript('return arguments[0].complete && arguments[0].naturalWidth > 0', logo));
  const [left, top, width, height] = await s.executeScript(`const r = arguments[0].getBoundingClientRect();
    const k = window.devicePixelRatio || 1;
    return [r.left * k, r.top * k, r.width * k, r.height * k];`, logo);
  const shot = decodePng(Buffer.from(await s.takeScreenshot(), 'base64'));
  const at = (px, py) => {
    const i = (Math.round(py) * shot.width + Math.round(px)) * 4;
    return [...shot.rgba.subarray(i, i + 3)];
  };
  const [r, g, b] = at(left + width / 2, top + height / 2);
  assert.ok(g > r && g > b, `the mark's green in the middle: ${r},${g},${b}`);
  for (const [cx, cy] of [[left + 1, top + 1], [left + width - 2, top + 1], [left + 1, top + height - 2], [left + width - 2, top + height - 2]]) {
    const corner = at(cx, cy);
    const bar = at(left - 4, cy);  // the bar beside the logo, at the same height
    assert.ok(corner.some((c) => c > 60), `corner ${cx},${cy} is black: ${corner}`);
    assert.ok(corner.every((c, i) => Math.abs(c - bar[i]) <= 24), `corner ${cx},${cy} ${corner} is not the bar's ${bar}`);
  }
});

test('every window of the program carries the application icon', async () => {
  const expected = programIcon();
  for (const title of ['Corvane', 'Corvane Popup', 'Corvane Settings', 'Corvane Control']) {
    const id = windowId(t.p.env, title);
    assert.ok(id, `the window ${title}`);
    const icon = windowIcon(t.p.env, id);
    assert.ok(icon, `${title} has an icon`);
    assert.deepEqual([icon.width, icon.height], [expected.width, expected.height]);
    assert.ok(icon.rgba.equals(expected.rgba), `${title}'s icon is icons/32x32.png`);
  }
});

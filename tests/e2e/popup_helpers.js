// Helpers of the popup's end-to-end cases over one running program
// (`programPerFile()`): its visibility, copies with xclip, the rows as drawn,
// the open at the shortcut, and controls pressed with the real pointer.
import { invoke } from './harness.js';
import { geometry, key, windowId, x } from './desktop.js';
import { sql, storeFile, waitForClipCount, xclipCopy } from './capture_helpers.js';

export function popupHelpers(t) {
  const env = () => t.p.env;
  const db = () => storeFile(env());

  const visible = async () => {
    await t.use('main');
    return (await invoke(t.p.session, 'plugin:window|is_visible', { label: 'popup' })).value;
  };

  async function copy(text) {
    const before = sql(db(), 'SELECT COUNT(*) AS n FROM clips')[0].n;
    await xclipCopy(env(), text);
    await waitForClipCount(db(), before + 1, 20000);
  }

  // The popup page's script context: rows as drawn, the focused control, texts.
  const page = (script, ...args) => t.p.session.executeScript(script, ...args);
  const rowTexts = () =>
    page(`return [...document.querySelectorAll('section[aria-label="Clips"] [role="button"][data-id]')]
            .map((r) => r.textContent.replace(/\\s+/g, ' ').trim())`);
  const rowIds = () =>
    page(`return [...document.querySelectorAll('section[aria-label="Clips"] [role="button"][data-id]')]
            .map((r) => Number(r.dataset.id))`);

  async function openPopup() {
    x(env(), 'xdotool', 'mousemove', '700', '300');
    key(env(), 'ctrl+shift+b');
    await t.p.waitFor('popup shown', async () => (await visible()) === true, 20000);
    await t.use('popup');
    await t.p.waitFor('popup revealed', async () =>
      page(`return !!document.querySelector('.shell.show') && !document.querySelector('.splash')
               && document.getAnimations().every((a) => a.playState !== 'running')`), 20000);
  }

  async function expectHidden() {
    await t.p.waitFor('popup hidden', async () => (await visible()) === false, 20000);
  }

  // Hides the popup a case left open, so one failure does not fail the cases after it.
  async function hideLeftOpen() {
    if (await visible()) {
      await t.use('popup');
      await invoke(t.p.session, 'plugin:window|hide', { label: 'popup' });
      await expectHidden();
    }
  }



  // Waits until nothing on the popup page moves, so a control measured now is
  // still there when the pointer arrives (panels slide in, rows settle).
  const settled = () =>
    t.p.waitFor('the popup settled', async () =>
      page('return document.getAnimations().every((a) => a.playState !== "running")'), 20000);

  // The centre of the element `find` answers (a function body over the
  // script's arguments), once it is there and has stopped moving: its box is
  // the same two frames apart and it is what the page has at that point. A
  // panel still sliding in moves its buttons, and a busy page may start the
  // slide only after an animation check has seen nothing running.
  async function stillPoint(what, find, ...args) {
    let at = null;
    await t.p.waitFor(`${what} at rest`, async () => {
      at = await t.p.session.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         const el = (function () { ${find} }).apply(null, arguments);
         if (!el) return done(null);
         el.scrollIntoView({ block: 'nearest' });
         const first = JSON.stringify(el.getBoundingClientRect());
         requestAnimationFrame(() => requestAnimationFrame(() => {
           const r = el.getBoundingClientRect();
           const [px, py] = [r.left + r.width / 2, r.top + r.height / 2];
           const hit = document.elementFromPoint(px, py);
           done(JSON.stringify(r) === first && hit && el.contains(hit) ? [px, py] : null);
         }));`,
        ...args,
      );
      return at !== null;
    }, 20000);
    return at;
  }

  // Clicks the control with this accessible name (aria-label or text) inside the popup.
  async function press(name, within = 'document') {
    await settled();
    const find = `const scope = ${within};
      return [...scope.querySelectorAll('button, [role="button"]')].find((b) =>
        (b.getAttribute('aria-label') ?? b.textContent.trim()) === arguments[0] && b.getClientRects().length);`;
    await clickAt(await stillPoint(`the control named ${name}`, find, name));
  }

  // A real pointer click at page coordinates, through the X server.
  async function clickAt([px, py]) {
    const g = geometry(env(), windowId(env(), 'Corvane Popup'));
    x(env(), 'xdotool', 'mousemove', String(Math.round(g.x + px)), String(Math.round(g.y + py)));
    x(env(), 'xdotool', 'click', '1');
  }

  async function hoverRow(id) {
    const g = geometry(env(), windowId(env(), 'Corvane Popup'));
    let n = 0;
    // Moves from the header onto the row until the page sees the pointer enter it
    // (a row that moved under a still pointer is not entered).
    await t.p.waitFor('row selected', async () => {
      const at = await page(
        `const r = document.querySelector('[role="button"][data-id="' + arguments[0] + '"]').getBoundingClientRect();
         return [r.left + 30, r.top + r.height / 2];`, id);
      x(env(), 'xdotool', 'mousemove', String(g.x + 120), String(g.y + 20));
      x(env(), 'xdotool', 'mousemove', String(Math.round(g.x + at[0] + (n++ % 3))), String(Math.round(g.y + at[1])));
      await t.p.sleep(100);
      return page(`return document.querySelector('[role="button"][data-id="' + arguments[0] + '"]').classList.contains('selected')`, id);
    });
  }

  // A row's own button, by its accessible name.
  async function pressInRow(id, name) {
    await hoverRow(id);
    await press(name, `document.querySelector('[role="button"][data-id="${id}"]')`);
  }

  // Drags row `moved` onto the top of row `onto` with the real pointer, in ten steps.
  async function dragRow(moved, onto) {
    const rect = (id) => page(`const r = document.querySelector('[role="button"][data-id="' + arguments[0] + '"]').getBoundingClientRect();
                                return [r.left, r.top, r.width, r.height];`, id);
    const g = geometry(env(), windowId(env(), 'Corvane Popup'));
    const [ml, mt, , mh] = await rect(moved);
    const [, ot, , oh] = await rect(onto);
    const px = String(Math.round(g.x + ml + 40));
    x(env(), 'xdotool', 'mousemove', px, String(Math.round(g.y + mt + mh / 2)));
    x(env(), 'xdotool', 'mousedown', '1');
    for (let i = 1; i <= 10; i++) {
      const y = mt + mh / 2 + ((ot + oh * 0.2 - mt - mh / 2) * i) / 10;
      x(env(), 'xdotool', 'mousemove', px, String(Math.round(g.y + y)));
      await t.p.sleep(70);
    }
    x(env(), 'xdotool', 'mouseup', '1');
  }

  const idOf = (content) => sql(db(), `SELECT id FROM clips WHERE content = '${content}'`)[0].id;

  return { env, db, visible, hideLeftOpen, copy, page, rowTexts, rowIds, openPopup, expectHidden, settled, stillPoint, press, clickAt, hoverRow, pressInRow, dragRow, idOf };
}

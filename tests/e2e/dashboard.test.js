// The dashboard in the real program: cards from real copies, search and
// spaces, actions reaching the store, a painted screenshot, timers, a drag,
// and damaged input.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { By } from 'selenium-webdriver';
import { invoke, programPerFile } from './harness.js';
import { geometry, windowId, x } from './desktop.js';
import { pagesOf } from './pages.js';
import { sql, storeFile, waitFor, waitForSetup, xclipCopy } from './capture_helpers.js';

const t = programPerFile();
const s = () => t.p.session;
const pages = () => pagesOf(t.p);
const db = () => storeFile(t.p.env);

// An XPath string literal for any text, quotes of both kinds included.
function lit(text) {
  if (!text.includes('"')) return `"${text}"`;
  if (!text.includes("'")) return `'${text}'`;
  return `concat(${text.split('"').map((part) => `"${part}"`).join(`, '"', `)})`;
}

// Elements by what users see: accessible name, role, or visible text.
const byLabel = (label) => By.css(`[aria-label="${label}"]`);
const byText = (text) => By.xpath(`.//*[normalize-space(text())=${lit(text)}]`);
const cardOf = (text) => By.xpath(`//article[@role="button"][.//p[normalize-space()=${lit(text)}]]`);
const chip = (label) => By.xpath(`//nav[@aria-label="Filter clips"]//button[.//*[normalize-space()=${lit(label)}]]`);
const SEARCH = By.css('input[placeholder="Search clips"]');

// The first start shows the onboarding tour over the board: these tests start
// as a user who has finished it.
let toured = false;
async function onBoard() {
  const p = pages();
  await p.use('main');
  if (toured) return;
  toured = true;
  await p.storage.set('corvane.v2_dashboard_tour_completed', 'true');
  await p.reload();
  await p.byRole('navigation', 'Filter clips');
}

// How many elements match, counted inside the page in one go: a card that
// leaves while the driver is still making handles for a search is not an error.
const count = (locator) =>
  s().executeScript(
    `const [using, value] = arguments;
     return using === 'xpath'
       ? document.evaluate(value, document, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null).snapshotLength
       : document.querySelectorAll(value).length;`,
    locator.using,
    locator.value,
  );

async function shown(locator, what, ms = 30000) {
  await waitFor(what, async () => (await count(locator)) > 0, ms);
  return s().findElement(locator);
}

async function gone(locator, what, ms = 30000) {
  await waitFor(what, async () => (await count(locator)) === 0, ms);
}

const rectOf = (el) =>
  s().executeScript('const r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.width, r.height];', el);

// Cards slide into their new places when the board changes: wait until this
// one stands still (the same place over two frames) before pointing at it.
async function still(el) {
  const moving = `const done = arguments[arguments.length - 1], el = arguments[0];
    const at = () => { const r = el.getBoundingClientRect(); return r.left + ',' + r.top; };
    const a = at();
    requestAnimationFrame(() => requestAnimationFrame(() => done(at() !== a)));`;
  await waitFor('the card at rest', async () => !(await s().executeAsyncScript(moving, el)));
  return el;
}

// A pointer click in the middle of an element through the driver's input
// actions (hovered cards lean in 3D, where the driver's element click refuses to aim).
async function click(el) {
  // Inside a card's picker the list scrolls: bring the element into view, as a user would.
  await s().executeScript("arguments[0].scrollIntoView({ block: 'nearest', inline: 'nearest' })", el);
  const centre = async () => {
    const [l, tp, w, h] = await rectOf(el);
    return [Math.round(l + w / 2), Math.round(tp + h / 2)];
  };
  const [ax, ay] = await centre();
  await s().actions({ async: true }).move({ origin: 'viewport', x: ax, y: ay }).perform();
  // A hovered card rises: let it settle, then aim again.
  await still(el);
  const [bx, by] = await centre();
  await s().actions({ async: true }).move({ origin: 'viewport', x: bx, y: by }).press().release().perform();
}

// The board reloads when another page reports a cleared history.
async function reloadBoard() {
  await invoke(s(), 'plugin:event|emit', { event: 'settings-changed', payload: { kind: 'clips-cleared' } });
}

// Statements go in on stdin: a 5 MB text does not fit in an argument.
const sqlExec = (query) =>
  execFileSync('sqlite3', ['-cmd', '.timeout 5000', db()], { input: query, timeout: 30000, maxBuffer: 64 << 20 });

async function type(locator, text) {
  const el = await s().findElement(locator);
  await el.clear();
  await el.sendKeys(text);
}

async function copyAndShow(text) {
  await xclipCopy(t.p.env, text);
  return shown(cardOf(text), `the card of ${JSON.stringify(text)}`);
}

test('copied texts show as cards, hostile text stays text, search and chips filter', async () => {
  await onBoard();
  await waitForSetup(db());
  const hostile = '<b>x</b><img src=x onerror="window.__pwned=1">';
  await copyAndShow('first board clip');
  await copyAndShow(hostile);
  await copyAndShow('https://example.com/page');

  await type(SEARCH, 'img');
  await shown(By.xpath('//mark[normalize-space()="img"]'), 'the highlight');
  const card = await s().findElement(By.xpath('//article[@role="button"][.//mark]'));
  assert.equal(await card.findElement(By.css('p')).getText(), hostile);
  assert.equal((await s().findElements(cardOf('first board clip'))).length, 0);
  assert.equal(await s().executeScript('return window.__pwned ?? null'), null);
  // Only text and highlight marks inside the card's text, and no picture anywhere from it.
  const tags = await s().executeScript('return [...arguments[0].querySelectorAll("p *")].map((e) => e.tagName)', card);
  assert.ok(tags.length > 0 && tags.every((tag) => tag === 'MARK'), `inside the text: ${tags}`);
  assert.equal((await s().findElements(By.css('img[src="x"]'))).length, 0);

  await s().findElement(byLabel('Clear search')).click();
  await s().findElement(chip('Links')).click();
  await gone(cardOf('first board clip'), 'text cards filtered away');
  await shown(cardOf('https://example.com/page'), 'the link card under its space');
  await s().findElement(chip('All')).click();
  await shown(cardOf('first board clip'), 'all cards back');
});

test('a search with punctuation marks what it finds: "e-mail"', async () => {
  await onBoard();
  await copyAndShow('send the e-mail before noon');
  await type(SEARCH, 'e-mail');
  const mark = await shown(By.xpath('//article[@role="button"]//p//mark[normalize-space()="e-mail"]'), 'the e-mail mark');
  assert.equal(await mark.getText(), 'e-mail');
  await s().findElement(byLabel('Clear search')).click();
  await gone(By.css('mark'), 'the marks gone with the search');
});

test('pin, move to space and delete reach the store', async () => {
  await onBoard();
  const card = await still(await copyAndShow('act on me'));
  const id = Number(await card.getAttribute('data-id'));
  await click(await card.findElement(byLabel('Pin clip')));
  await waitFor('pinned in the store', async () => sql(db(), `SELECT pinned FROM clips WHERE id=${id}`)[0]?.pinned === 1);

  await click(await card.findElement(byLabel('More actions')));
  await click(await shown(byText('Move to space'), 'the menu'));
  const picker = await shown(By.css('[role="dialog"][aria-label="Move space"]'), 'the picker');
  await click(await picker.findElement(By.xpath('.//button[normalize-space()="Code"]')));
  await waitFor('moved in the store', async () => sql(db(), `SELECT category FROM clips WHERE id=${id}`)[0]?.category === 'code');

  await click(await card.findElement(byLabel('More actions')));
  await click(await shown(byText('Delete clip'), 'the menu'));
  await waitFor('deleted from the store', async () => sql(db(), `SELECT id FROM clips WHERE id=${id}`).length === 0);
  await gone(cardOf('act on me'), 'the card gone');
});

// Opens a card's menu and answers its rows as laid out: each row's box and
// the most lines one of its texts takes (fragments of a text with distinct tops).
async function menuRows(card) {
  await click(await card.findElement(byLabel('More actions')));
  const menu = await shown(By.css('[role="menu"][aria-label="Clip actions"]'), 'the card menu');
  return s().executeScript(
    `return [...arguments[0].querySelectorAll('[role="menuitem"]')].map((row) => {
       const r = row.getBoundingClientRect();
       let lines = 0;
       const walk = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
       for (let node = walk.nextNode(); node; node = walk.nextNode()) {
         if (!node.textContent.trim()) continue;
         const range = document.createRange();
         range.selectNodeContents(node);
         const tops = new Set([...range.getClientRects()].filter((f) => f.width > 0).map((f) => Math.round(f.top)));
         lines = Math.max(lines, tops.size);
       }
       return { text: row.textContent.trim(), box: [r.left, r.top, r.right, r.bottom], lines };
     });`,
    menu,
  );
}

// Whether the open menu lies whole inside the part of the window that shows the cards.
const menuWhole = () =>
  s().executeScript(
    `const m = document.querySelector('[role="menu"]').getBoundingClientRect();
     const v = document.querySelector('section[aria-label="Clips"]').getBoundingClientRect();
     return m.top >= v.top && m.bottom <= v.bottom && m.left >= v.left && m.right <= v.right;`,
  );

const overlaps = (a, b) => Math.min(a[2], b[2]) - Math.max(a[0], b[0]) > 0.5 && Math.min(a[3], b[3]) - Math.max(a[1], b[1]) > 0.5;

test('the card menu lays out on mini and small cards: no two rows overlap, each label on one line', async () => {
  await onBoard();
  for (const text of ['mini menu', 'a small card holds a sentence of this length']) {
    const card = await still(await copyAndShow(text));
    const rows = await menuRows(card);
    assert.ok(rows.some((row) => row.text.startsWith('Sticker & style')), JSON.stringify(rows));
    for (const row of rows) assert.equal(row.lines, 1, `"${row.text}" takes ${row.lines} lines on "${text}"`);
    for (let i = 0; i < rows.length; i++)
      for (let j = i + 1; j < rows.length; j++)
        assert.ok(!overlaps(rows[i].box, rows[j].box), `"${rows[i].text}" and "${rows[j].text}" overlap on "${text}"`);
    assert.equal(await menuWhole(), true, `the menu of "${text}" lies whole in view`);
    await click(await card.findElement(byLabel('More actions')));
    await gone(By.css('[role="menu"]'), 'the menu closed');
  }
});

test('the sticker picker shows each preview whole inside its button, on an opaque surface', async () => {
  await onBoard();
  for (const text of ['mini stickers', 'x'.repeat(300)]) {
    const card = await still(await copyAndShow(text));
    await click(await card.findElement(byLabel('More actions')));
    await click(await shown(byText('Sticker & style'), 'the menu'));
    const picker = await shown(By.css('[role="dialog"][aria-label="Customize Clip"]'), 'the sticker picker');
    const found = await s().executeScript(
      `const picker = arguments[0];
       const inside = (a, b) => a.left >= b.left - 0.5 && a.top >= b.top - 0.5 && a.right <= b.right + 0.5 && a.bottom <= b.bottom + 0.5;
       const options = [...picker.querySelectorAll('button')].filter((b) => b.getAttribute('aria-label') !== 'Close');
       const bad = options.flatMap((button) => {
         const drawing = button.querySelector('svg') ?? button.querySelector('[aria-hidden="true"] *');
         if (!drawing) return [button.getAttribute('aria-label') + ': no preview'];
         const d = drawing.getBoundingClientRect();
         const b = button.getBoundingClientRect();
         // The nearest box that clips the drawing, if any, must hold it whole too.
         let clip = drawing.parentElement;
         while (clip && clip !== button && getComputedStyle(clip).overflow === 'visible') clip = clip.parentElement;
         const problems = [];
         if (!inside(d, b)) problems.push('outside its button');
         if (clip && clip !== button && !inside(d, clip.getBoundingClientRect())) problems.push('cut by its box');
         if (d.width < 8 || d.height < 8) problems.push('a sliver ' + d.width + 'x' + d.height);
         return problems.map((p) => button.getAttribute('aria-label') + ': ' + p);
       });
       return { count: options.length, bad, background: getComputedStyle(picker).backgroundColor };`,
      picker,
    );
    assert.equal(found.count, 51, 'every sticker and "No Clip"');
    assert.deepEqual(found.bad, [], `on "${text.slice(0, 20)}"`);
    assert.match(found.background, /^rgb\(/, `an opaque picker: ${found.background}`);
    await click(await picker.findElement(byLabel('Close')));
    await gone(By.css('[role="dialog"][aria-label="Customize Clip"]'), 'the picker closed');
  }
});

test('the window paints the board: not flat, the card on screen under its own text, the theme behind it', async () => {
  await onBoard();
  const p = pages();
  const card = await copyAndShow('paint check');
  const light = await p.screenshot();
  assert.ok(light.outlierShare > 0.02, `the board looks flat: ${JSON.stringify(light)}`);
  assert.ok(light.luminance > 180, `a light page: ${JSON.stringify(light)}`);

  const hit = await s().executeScript(
    `const p = arguments[0].querySelector('p'); const r = p.getBoundingClientRect();
     const x = r.left + Math.min(20, r.width / 2), y = r.top + Math.min(8, r.height / 2);
     const inside = x >= 0 && y >= 0 && x < innerWidth && y < innerHeight;
     return { inside, hits: p.contains(document.elementFromPoint(x, y)) };`,
    card,
  );
  assert.deepEqual(hit, { inside: true, hits: true });

  const background = () => s().executeScript('return getComputedStyle(document.documentElement).backgroundColor');
  assert.equal(await background(), 'rgb(249, 244, 233)');
  await s().findElement(byLabel('Toggle dark mode')).click();
  await waitFor('dark root', async () => (await background()) === 'rgb(26, 25, 22)');
  const dark = await p.screenshot();
  assert.ok(dark.luminance < 70, `a dark page: ${JSON.stringify(dark)}`);
  assert.ok(dark.outlierShare > 0.02, `the dark board looks flat: ${JSON.stringify(dark)}`);
  await s().findElement(byLabel('Toggle dark mode')).click();
  await waitFor('light root', async () => (await background()) === 'rgb(249, 244, 233)');
});

test('a clip runs out: it leaves the board and the store, a paused one stays', async () => {
  await onBoard();
  // Far enough ahead that the reloaded page shows it first, on a busy machine too.
  const expiry = Math.floor(Date.now() / 1000) + 8;
  sqlExec(`INSERT INTO clips (content, category, expires_at) VALUES ('expires soon', 'text', ${expiry});
           INSERT INTO clips (content, category, expires_at) VALUES ('paused timer', 'text', ${expiry});`);
  const pausedId = sql(db(), "SELECT id FROM clips WHERE content='paused timer'")[0].id;
  // Paused as the page pauses: the remaining time kept, the stored expiry parked.
  await pages().storage.set('corvane-paused-timers', JSON.stringify({ [pausedId]: 40 }));
  sqlExec(`UPDATE clips SET expires_at = ${expiry + 2592000} WHERE id = ${pausedId}`);
  await pages().reload();
  await shown(cardOf('expires soon'), 'the timed card');
  await shown(cardOf('paused timer'), 'the paused card');
  await gone(cardOf('expires soon'), 'the card gone at expiry', 60000);
  // Expiry counts in whole seconds: the card never leaves before its second.
  assert.ok(Date.now() >= (expiry - 1) * 1000, 'the card stayed until its expiry');
  await waitFor('gone from the store', async () => sql(db(), "SELECT id FROM clips WHERE content='expires soon'").length === 0);
  assert.equal((await s().findElements(cardOf('paused timer'))).length, 1);
});

test('dragging a card onto another writes the order', async () => {
  await onBoard();
  await copyAndShow('drag one');
  await copyAndShow('drag two');
  const from = await still(await s().findElement(cardOf('drag one')));
  const to = await still(await s().findElement(cardOf('drag two')));
  const g = geometry(t.p.env, windowId(t.p.env, 'Corvane'));
  const [fx, fy, fw] = await rectOf(from);
  const [tx, ty, tw, th] = await rectOf(to);
  const screen = (px, py) => [Math.round(g.x + px), Math.round(g.y + py)].map(String);
  const env = t.p.env;
  x(env, 'xdotool', 'mousemove', ...screen(fx + fw / 2, fy + 60));
  x(env, 'xdotool', 'mousedown', '1');
  // A hand's path in ten steps; the drop lands where the button comes up.
  for (let i = 1; i <= 10; i++) {
    x(env, 'xdotool', 'mousemove', ...screen(fx + fw / 2 + ((tx + tw * 0.2 - fx - fw / 2) * i) / 10, fy + 60 + ((ty + th * 0.3 - fy - 60) * i) / 10));
    await t.p.sleep(40);
  }
  x(env, 'xdotool', 'mouseup', '1');
  await waitFor('the stored order', async () => (await pages().storage.get('corvane.clipPriorityOrder')) !== null);
  const order = JSON.parse(await pages().storage.get('corvane.clipPriorityOrder'));
  const ids = await Promise.all([from, to].map((el) => el.getAttribute('data-id').then(Number)));
  // Dropped on the upper-left half of the newer card: the older one now goes first.
  assert.ok(order.includes(ids[0]) && order.indexOf(ids[0]) < order.indexOf(ids[1]), `order [${order}] puts ${ids[0]} before ${ids[1]}`);
});

test('bad input: a 5 MB text paints, a non-image in Images shows the fallback and cannot be saved', async () => {
  await onBoard();
  const big = 'lorem ipsum '.repeat(440_000);
  sqlExec(`INSERT INTO clips (content, category) VALUES ('${big}', 'text');
           INSERT INTO clips (content, category) VALUES ('data:text/html;base64,PHNjcmlwdD53aW5kb3cuX19wd25lZD0yPC9zY3JpcHQ+', 'image');`);
  await reloadBoard();
  const bigCard = await shown(By.xpath('//article[@role="button"][.//p[starts-with(normalize-space(), "lorem ipsum lorem")]]'), 'the big card', 60000);
  assert.ok(await bigCard.isDisplayed());
  const imageCard = await shown(
    By.xpath('//*[@role="img"][@aria-label="Clipboard image (unavailable)"]/ancestor::article[@role="button"][1]'),
    'the fallback box in the image card',
  );
  assert.equal((await imageCard.findElements(By.css('img'))).length, 0);
  await click(await still(imageCard).then((c) => c.findElement(byLabel('More actions'))));
  await click(await shown(byText('Download image'), 'the download row'));
  await shown(byText("Couldn't save image"), "the failed download");
  assert.equal(await s().executeScript('return window.__pwned ?? null'), null);
});

test('pin under a held store lock rolls back', async () => {
  await onBoard();
  const card = await still(await copyAndShow('locked pin'));
  const id = Number(await card.getAttribute('data-id'));
  // An exclusive lock held past the program's 5 s busy timeout; the holder
  // says when it has the lock.
  const holder = spawn('sqlite3', [db()], { stdio: ['pipe', 'pipe', 'ignore'] });
  let said = '';
  holder.stdout.on('data', (d) => (said += d));
  holder.stdin.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
  try {
    await waitFor('the lock taken', async () => said.includes('locked'));
    // While the store is locked the program's main thread waits on it, so the
    // page records what its Pin button says and the test reads that afterwards.
    await s().executeScript(
      `const card = arguments[0]; window.__pinLabels = [];
       new MutationObserver(() => {
         const b = card.querySelector('[aria-label="Pin clip"], [aria-label="Unpin clip"]');
         if (b && window.__pinLabels.at(-1) !== b.getAttribute('aria-label')) window.__pinLabels.push(b.getAttribute('aria-label'));
       }).observe(card, { subtree: true, attributes: true, attributeFilter: ['aria-label'] });`,
      card,
    );
    await click(await card.findElement(byLabel('Pin clip')));
    await waitFor('the pin rolled back', async () =>
      JSON.stringify(await s().executeScript('return window.__pinLabels')) === '["Unpin clip","Pin clip"]', 60000);
  } finally {
    holder.stdin.end('ROLLBACK;\n.quit\n');
  }
  await waitFor('lock released', async () => sql(db(), `SELECT pinned FROM clips WHERE id=${id}`)[0]?.pinned === 0);
});

test('the default build shows no update dialog', async () => {
  await onBoard();
  // The page asked the default site at start; once the same request made now
  // has failed (that host never resolves) and two frames have passed, the
  // page's own answer is in.
  const settings = fs.readFileSync(new URL('../../cmake/UpdateSettings.cmake', import.meta.url), 'utf8');
  const url = /set\(CORVANE_UPDATE_ENDPOINT\s+"([^"]+)"/.exec(settings)[1];
  const failed = await s().executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const frames = () => requestAnimationFrame(() => requestAnimationFrame(() => done(true)));
     fetch(arguments[0], { cache: 'no-store' }).then(() => done(false), frames);`,
    url,
  );
  assert.equal(failed, true, `${url} answered`);
  assert.equal((await s().findElements(By.css('[role="dialog"][aria-labelledby="upd-title"]'))).length, 0);
});

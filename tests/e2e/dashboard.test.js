// The dashboard in the real program: cards from real copies, search and
// spaces, actions reaching the store, timers, a drag, and damaged input.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { By } from 'selenium-webdriver';
import { invoke, programPerFile } from './harness.js';
import { geometry, windowId, x } from './desktop.js';
import { decodePng, sql, storeFile, waitFor, waitForSetup, xclipCopy } from './capture_helpers.js';

const t = programPerFile();
const s = () => t.p.session;
const db = () => storeFile(t.p.env);

// An XPath string literal for any text, quotes of both kinds included.
function lit(text) {
  if (!text.includes('"')) return `"${text}"`;
  if (!text.includes("'")) return `'${text}'`;
  return `concat(${text.split('"').map((part) => `"${part}"`).join(`, '"', `)})`;
}

// Elements by what users see: role and accessible name, or visible text.
const byLabel = (label) => By.css(`[aria-label="${label}"]`);
const byText = (text) => By.xpath(`//*[normalize-space(text())=${lit(text)}]`);
const cardOf = (text) => By.xpath(`//article[@role="button"][.//p[normalize-space()=${lit(text)}]]`);

// The first start shows the onboarding tour over the board: these tests start
// as a user who has finished it.
let toured = false;
async function onBoard() {
  await t.use('main');
  if (toured) return;
  toured = true;
  await s().executeScript("localStorage.setItem('corvane.v2_dashboard_tour_completed', 'true')");
  await s().navigate().refresh();
  await waitFor('the board page', async () => (await s().findElements(By.css('nav[aria-label="Filter clips"]'))).length > 0);
}

async function shown(locator, what, ms = 20000) {
  await waitFor(what, async () => (await s().findElements(locator)).length > 0, ms);
  return s().findElement(locator);
}

// Cards slide into their new places when the board changes: wait until this
// one stands still before pointing at it.
async function still(el) {
  const rect = () => s().executeScript('const r = arguments[0].getBoundingClientRect(); return [r.left, r.top].join();', el);
  let last = await rect();
  await waitFor('the card at rest', async () => {
    await t.p.sleep(120);
    const now = await rect();
    const same = now === last;
    last = now;
    return same;
  });
  return el;
}

// Screen coordinates of a point of the page in `main`.
async function onScreen(px, py) {
  const g = geometry(t.p.env, windowId(t.p.env, 'Corvane'));
  return [Math.round(g.x + px), Math.round(g.y + py)].map(String);
}

// A pointer click in the middle of an element through the driver's input
// actions (cards lean in 3D, where the driver's element click refuses to aim).
async function click(el) {
  // Inside a card's picker the list scrolls: bring the element into view, as a user would.
  await s().executeScript("arguments[0].scrollIntoView({ block: 'nearest', inline: 'nearest' })", el);
  const centre = async () => (await s().executeScript(
    'const r = arguments[0].getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];', el));
  const [ax, ay] = await centre();
  await s().actions({ async: true }).move({ origin: 'viewport', x: ax, y: ay }).perform();
  // A hovered card rises: let it settle, then aim again.
  await still(el);
  const [bx, by] = await centre();
  await s().actions({ async: true }).move({ origin: 'viewport', x: bx, y: by }).press().release().perform();
}

async function gone(locator, what, ms = 20000) {
  await waitFor(what, async () => (await s().findElements(locator)).length === 0, ms);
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

test('copied texts show as cards, hostile text stays text, search and chips filter', async () => {
  await onBoard();
  await waitForSetup(db());
  const hostile = '<b>x</b><img src=x onerror="window.__pwned=1">';
  xclipCopy(t.p.env, 'first board clip');
  await shown(cardOf('first board clip'), 'the first card');
  xclipCopy(t.p.env, hostile);
  await shown(cardOf(hostile), 'the hostile text as a card');
  xclipCopy(t.p.env, 'https://example.com/page');
  await shown(cardOf('https://example.com/page'), 'the link card');

  await type(By.css('input[placeholder="Search clips"]'), 'img');
  await shown(By.xpath('//mark[normalize-space()="img"]'), 'the highlight');
  const card = await s().findElement(By.xpath('//article[.//mark]'));
  assert.equal(await card.findElement(By.css('p')).getText(), hostile);
  assert.equal((await s().findElements(cardOf('first board clip'))).length, 0);
  assert.equal(await s().executeScript('return window.__pwned ?? null'), null);
  assert.equal((await s().findElements(By.css('.card-board img[src="x"]'))).length, 0);

  await s().findElement(byLabel('Clear search')).click();
  const strip = await s().findElement(By.css('nav[aria-label="Filter clips"]'));
  await strip.findElement(By.xpath('.//button[.//*[normalize-space()="Links"]]')).click();
  await gone(cardOf('first board clip'), 'text cards filtered away');
  await shown(cardOf('https://example.com/page'), 'the link card under its space');
  await strip.findElement(By.xpath('.//button[.//*[normalize-space()="All"]]')).click();
  await shown(cardOf('first board clip'), 'all cards back');
});

test('pin, move to space and delete reach the store', async () => {
  await onBoard();
  xclipCopy(t.p.env, 'act on me');
  const card = await still(await shown(cardOf('act on me'), 'the card'));
  const id = Number(await card.getAttribute('data-id'));
  await click(await card.findElement(byLabel('Pin clip')));
  await waitFor('pinned in the store', async () => sql(db(), `SELECT pinned FROM clips WHERE id=${id}`)[0]?.pinned === 1);

  await click(await card.findElement(byLabel('More actions')));
  await click(await shown(byText('Move to space'), 'the menu'));
  const picker = await shown(By.css('.card-category-picker-overlay'), 'the picker');
  const code = await picker.findElement(By.xpath('.//button[normalize-space()="Code"]'));
  await click(code);
  await waitFor('moved in the store', async () => sql(db(), `SELECT category FROM clips WHERE id=${id}`)[0]?.category === 'code');

  await click(await card.findElement(byLabel('More actions')));
  await click(await shown(byText('Delete clip'), 'the menu'));
  await waitFor('deleted from the store', async () => sql(db(), `SELECT id FROM clips WHERE id=${id}`).length === 0);
  await gone(cardOf('act on me'), 'the card gone');
});

test('the window paints the board: not flat, the card on screen under its own text', async () => {
  await onBoard();
  xclipCopy(t.p.env, 'paint check');
  const card = await shown(cardOf('paint check'), 'the card');
  const png = decodePng(Buffer.from(await s().takeScreenshot(), 'base64'));
  const grey = [];
  for (let i = 0; i < png.rgba.length; i += 4 * 97) grey.push((png.rgba[i] + png.rgba[i + 1] + png.rgba[i + 2]) / 3);
  grey.sort((a, b) => a - b);
  const median = grey[grey.length >> 1];
  const standOut = grey.filter((g) => Math.abs(g - median) > 24).length;
  assert.ok(standOut > grey.length / 50, `screenshot looks flat (${standOut} of ${grey.length} stand out)`);

  const hit = await s().executeScript(
    `const p = arguments[0].querySelector('p'); const r = p.getBoundingClientRect();
     const x = r.left + Math.min(20, r.width / 2), y = r.top + Math.min(8, r.height / 2);
     const inside = x >= 0 && y >= 0 && x < innerWidth && y < innerHeight;
     return { inside, hits: p.contains(document.elementFromPoint(x, y)) };`,
    card,
  );
  assert.deepEqual(hit, { inside: true, hits: true });

  // The page background follows the theme.
  const background = async () =>
    s().executeScript('return getComputedStyle(document.documentElement).backgroundColor');
  assert.equal(await background(), 'rgb(249, 244, 233)');
  await s().findElement(byLabel('Toggle dark mode')).click();
  await waitFor('dark root', async () => (await background()) === 'rgb(26, 25, 22)');
  const dark = decodePng(Buffer.from(await s().takeScreenshot(), 'base64'));
  const corner = (img) => Array.from(img.rgba.subarray(((img.width * 30 + img.width - 40) * 4), ((img.width * 30 + img.width - 40) * 4) + 3));
  assert.ok(corner(dark).every((c) => c < 60), `dark top bar pixel ${corner(dark)}`);
  await s().findElement(byLabel('Toggle dark mode')).click();
  await waitFor('light root', async () => (await background()) === 'rgb(249, 244, 233)');
});

test('a clip runs out: it leaves the board and the store, a paused one stays', async () => {
  await onBoard();
  // Far enough ahead that the reloaded page shows it first, on a busy machine too.
  const now = Math.floor(Date.now() / 1000) + 5;
  sqlExec(`INSERT INTO clips (content, category, expires_at) VALUES ('expires soon', 'text', ${now + 3});
           INSERT INTO clips (content, category, expires_at) VALUES ('paused timer', 'text', ${now + 3});`);
  const pausedId = sql(db(), "SELECT id FROM clips WHERE content='paused timer'")[0].id;
  // Paused as the page pauses: the remaining time kept, the stored expiry parked.
  await s().executeScript(`localStorage.setItem('corvane-paused-timers', JSON.stringify({ [arguments[0]]: 40 }));`, pausedId);
  sqlExec(`UPDATE clips SET expires_at = ${now + 3 + 2592000} WHERE id = ${pausedId}`);
  await s().navigate().refresh();
  await shown(cardOf('expires soon'), 'the timed card');
  await shown(cardOf('paused timer'), 'the paused card');
  await gone(cardOf('expires soon'), 'the card gone at expiry', (now + 3 + 2 - Date.now() / 1000) * 1000 + 500);
  assert.ok(Date.now() / 1000 <= now + 3 + 2.5, 'gone within 2 s of expiry');
  await waitFor('gone from the store', async () => sql(db(), "SELECT id FROM clips WHERE content='expires soon'").length === 0, 3000);
  assert.equal((await s().findElements(cardOf('paused timer'))).length, 1);
});

test('dragging a card onto another writes the order', async () => {
  await onBoard();
  for (const text of ['drag one', 'drag two']) {
    xclipCopy(t.p.env, text);
    await shown(cardOf(text), text);
  }
  const from = await still(await s().findElement(cardOf('drag one')));
  const to = await still(await s().findElement(cardOf('drag two')));
  const rect = (el) => s().executeScript('const r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.width, r.height];', el);
  const g = geometry(t.p.env, windowId(t.p.env, 'Corvane'));
  const win = [g.x, g.y];
  const [fx, fy, fw] = await rect(from);
  const [tx, ty, tw, th] = await rect(to);
  const screen = (px, py) => [Math.round(win[0] + px), Math.round(win[1] + py)];
  const env = t.p.env;
  x(env, 'xdotool', 'mousemove', ...screen(fx + fw / 2, fy + 60).map(String));
  x(env, 'xdotool', 'mousedown', '1');
  for (let i = 1; i <= 10; i++) {
    const p = screen(fx + fw / 2 + ((tx + tw * 0.2 - fx - fw / 2) * i) / 10, fy + 60 + ((ty + th * 0.3 - fy - 60) * i) / 10);
    x(env, 'xdotool', 'mousemove', ...p.map(String));
    await t.p.sleep(60);
  }
  x(env, 'xdotool', 'mouseup', '1');
  await waitFor('the stored order', async () =>
    (await s().executeScript("return localStorage.getItem('corvane.clipPriorityOrder')")) !== null);
  const order = JSON.parse(await s().executeScript("return localStorage.getItem('corvane.clipPriorityOrder')"));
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
  const bigCard = await shown(By.xpath('//article[.//p[starts-with(normalize-space(), "lorem ipsum lorem")]]'), 'the big card', 30000);
  assert.ok(await bigCard.isDisplayed());
  const imageCard = await shown(By.xpath('//article[contains(@class, "cat-image")]'), 'the image card');
  await shown(By.css('.cat-image .image-fallback'), 'the fallback box');
  assert.equal((await s().findElements(By.css('.cat-image img.lazy-clip-image'))).length, 0);
  await click(await still(imageCard).then((c) => c.findElement(byLabel('More actions'))));
  await click(await shown(byText('Download image'), 'the download row'));
  await shown(byText("Couldn't save image"), 'the failed download');
  assert.equal(await s().executeScript('return window.__pwned ?? null'), null);
});

test('pin under a held store lock rolls back', async () => {
  await onBoard();
  xclipCopy(t.p.env, 'locked pin');
  const card = await still(await shown(cardOf('locked pin'), 'the card'));
  const id = Number(await card.getAttribute('data-id'));
  // An exclusive lock held for 8 s, past the program's 5 s busy timeout.
  const holder = spawn('sqlite3', [db()], { stdio: ['pipe', 'ignore', 'ignore'] });
  holder.stdin.write('BEGIN EXCLUSIVE;\n');
  holder.stdin.write("SELECT 1;\n");
  await t.p.sleep(300);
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
  try {
    await click(await card.findElement(byLabel('Pin clip')));
    await waitFor('the pin rolled back', async () =>
      JSON.stringify(await s().executeScript('return window.__pinLabels')) === '["Unpin clip","Pin clip"]', 20000);
  } finally {
    holder.stdin.end('ROLLBACK;\n.quit\n');
  }
  await waitFor('lock released', async () => sql(db(), `SELECT pinned FROM clips WHERE id=${id}`)[0]?.pinned === 0);
});

test('the default build shows no update dialog', async () => {
  await onBoard();
  await t.p.sleep(500);
  assert.equal((await s().findElements(By.css('[role="dialog"][aria-labelledby="upd-title"]'))).length, 0);
});

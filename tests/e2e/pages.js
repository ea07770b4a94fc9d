// Page helpers for the end-to-end tests: switch to a window by its label, wait
// for visible text, find and click controls by their visible text or by ARIA
// role and accessible name (never by class), read and write the pages' shared
// storage, seed clips (a real copy with xclip, or rows in the store file), and
// take a screenshot decoded with pngjs to prove a page is drawn.
import { execFileSync } from 'node:child_process';
import { PNG } from 'pngjs';
import { sql, storeFile, waitFor, xclipCopy } from './capture_helpers.js';
import { loadedPages, startedLabel } from './harness.js';

// Deadlines are generous: the machine running the tests is busy.
const WAIT_MS = 30000;

/** Page helpers over one running program (`startProgram()` or `programPerFile().p`). */
export function pagesOf(program) {
  const { session } = program;
  let handles = program.handles ?? null;

  async function use(label) {
    handles ??= await loadedPages(session);
    if (!handles[label]) handles = await loadedPages(session);
    if (!handles[label]) throw new Error(`no window labelled ${label}`);
    await session.switchTo().window(handles[label]);
  }

  const script = (body, ...args) => session.executeScript(body, ...args);

  /** The text a user sees in the current window. */
  const visibleText = () => script('return document.body ? document.body.innerText : ""');

  async function waitForText(text, timeoutMs = WAIT_MS) {
    let last = '';
    await waitFor(`visible text ${JSON.stringify(text)}`, async () => {
      last = await visibleText();
      return last.includes(text);
    }, timeoutMs).catch((e) => {
      throw new Error(`${e.message}; the page shows: ${last.slice(0, 400)}`);
    });
  }

  // Finds a visible element in the page by role and accessible name, or by
  // visible text; runs inside the page, so it sees what the user sees.
  const FIND = `
    const [mode, role, name] = arguments;
    const implicit = (el) => {
      const explicit = el.getAttribute('role');
      if (explicit) return explicit.split(' ')[0];
      const tag = el.tagName.toLowerCase();
      const type = (el.getAttribute('type') || '').toLowerCase();
      if (tag === 'button' || (tag === 'input' && ['button', 'submit', 'reset'].includes(type))) return 'button';
      if (tag === 'a' && el.hasAttribute('href')) return 'link';
      if (tag === 'input' && type === 'checkbox') return 'checkbox';
      if (tag === 'input' && type === 'radio') return 'radio';
      if (tag === 'input' || tag === 'textarea') return 'textbox';
      if (tag === 'select') return 'combobox';
      if (/^h[1-6]$/.test(tag)) return 'heading';
      if (tag === 'nav') return 'navigation';
      if (tag === 'main') return 'main';
      if (tag === 'dialog') return 'dialog';
      if (tag === 'img') return 'img';
      if (tag === 'li') return 'listitem';
      if (tag === 'ul' || tag === 'ol') return 'list';
      return '';
    };
    const accessibleName = (el) => {
      const label = el.getAttribute('aria-label');
      if (label) return label.trim();
      const by = el.getAttribute('aria-labelledby');
      if (by) return by.split(/\\s+/).map((id) => document.getElementById(id)?.innerText ?? '').join(' ').trim();
      if (el.tagName === 'IMG') return (el.getAttribute('alt') || '').trim();
      const text = (el.innerText || '').replace(/\\s+/g, ' ').trim();
      return text || (el.getAttribute('title') || el.getAttribute('placeholder') || '').trim();
    };
    const shown = (el) => {
      const r = el.getBoundingClientRect();
      const s = getComputedStyle(el);
      return r.width > 0 && r.height > 0 && s.visibility !== 'hidden' && s.display !== 'none';
    };
    const all = [...document.querySelectorAll('body *')].filter(shown);
    if (mode === 'role') return all.find((el) => implicit(el) === role && accessibleName(el) === name) ?? null;
    // By visible text: the innermost clickable element whose text is exactly it.
    const clickable = 'button, a, [role], input, label, summary, [tabindex]';
    const hits = all.filter((el) => (el.innerText || '').replace(/\\s+/g, ' ').trim() === name);
    return hits.map((el) => el.closest(clickable) ?? el).find(Boolean) ?? null;
  `;

  async function find(mode, role, name, timeoutMs) {
    let element = null;
    await waitFor(`${mode === 'role' ? `${role} ` : 'text '}${JSON.stringify(name)}`, async () => {
      element = await script(FIND, mode, role, name);
      return element !== null;
    }, timeoutMs);
    return element;
  }

  return {
    session,
    use,
    visibleText,
    waitForText,
    /** The visible element with that role and accessible name. */
    byRole: (role, name, timeoutMs = WAIT_MS) => find('role', role, name, timeoutMs),
    /** The innermost control whose visible text is exactly `text`. */
    byText: (text, timeoutMs = WAIT_MS) => find('text', '', text, timeoutMs),
    async clickRole(role, name) {
      await (await find('role', role, name, WAIT_MS)).click();
    },
    async clickText(text) {
      await (await find('text', '', text, WAIT_MS)).click();
    },
    storage: {
      get: (key) => script('return localStorage.getItem(arguments[0])', key),
      set: (key, value) => script('localStorage.setItem(arguments[0], arguments[1])', key, value),
      remove: (key) => script('localStorage.removeItem(arguments[0])', key),
      clear: () => script('localStorage.clear()'),
      all: () => script('return Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)]))'),
    },
    /** Reloads the current window's page and waits until it has booted again. */
    async reload() {
      await script('window.__corvaneReloadMark = 1');
      await session.navigate().refresh();
      await waitFor('the page to start again', async () => {
        try {
          return !(await script('return !!window.__corvaneReloadMark')) && (await startedLabel(session)) !== null;
        } catch {
          return false;
        }
      }, WAIT_MS);
    },
    /**
     * The current window's viewport as pixels, with its median colour and
     * outliers. The window must be shown: a hidden one has nothing to take.
     */
    async screenshot(tolerance = 40) {
      return measurePng(Buffer.from(await session.takeScreenshot(), 'base64'), tolerance);
    },
  };
}

/**
 * Decodes a PNG and measures it: the per-channel median colour and how many
 * pixels stand out from it by more than `tolerance` in any channel.
 * Transparent pixels come out black, so a page that paints nothing reads as
 * an even black picture with no outliers.
 */
export function measurePng(buffer, tolerance = 40) {
  const png = PNG.sync.read(buffer);
  const { width, height, data } = png;
  const n = width * height;
  const hist = [new Uint32Array(256), new Uint32Array(256), new Uint32Array(256)];
  for (let i = 0; i < n; i++) for (let c = 0; c < 3; c++) hist[c][data[i * 4 + c]]++;
  const median = hist.map((h) => {
    let seen = 0;
    for (let v = 0; v < 256; v++) if ((seen += h[v]) >= n / 2) return v;
    return 255;
  });
  let outliers = 0;
  for (let i = 0; i < n; i++) {
    for (let c = 0; c < 3; c++) {
      if (Math.abs(data[i * 4 + c] - median[c]) > tolerance) {
        outliers++;
        break;
      }
    }
  }
  const luminance = 0.299 * median[0] + 0.587 * median[1] + 0.114 * median[2];
  return { width, height, median, luminance, outliers, outlierShare: outliers / n };
}

/** Copies each text with xclip and waits until the store holds it. */
export async function seedClipsByCopy(env, texts, timeoutMs = WAIT_MS) {
  const file = storeFile(env);
  for (const text of texts) {
    await xclipCopy(env, text);
    await waitFor(`the copy of ${JSON.stringify(text.slice(0, 40))}`, async () => {
      try {
        return sql(file, `SELECT COUNT(*) AS n FROM clips WHERE content = '${text.replaceAll("'", "''")}'`)[0].n > 0;
      } catch {
        return false;
      }
    }, timeoutMs);
  }
}

/**
 * Writes clip rows straight into the store file ({content, category, pinned,
 * saved}); pages see them at their next list load (reload the page).
 */
export function seedClipsInStore(env, rows) {
  const q = (s) => `'${String(s).replaceAll("'", "''")}'`;
  const values = rows.map((r) =>
    `(${q(r.content)}, ${q(r.category ?? 'text')}, ${r.pinned ? 1 : 0}, ${r.saved ? 1 : 0})`);
  execFileSync('sqlite3', ['-cmd', '.timeout 5000', storeFile(env),
    `INSERT INTO clips (content, category, pinned, saved) VALUES ${values.join(', ')}`], { timeout: 30000 });
}

/**
 * Switches to the dashboard as a user who has finished its onboarding tour
 * sees it: the first start shows the tour over the board.
 */
export async function dashboardAfterTour(program) {
  const p = pagesOf(program);
  await p.use('main');
  if ((await p.storage.get('corvane.v2_dashboard_tour_completed')) === 'true') return;
  await p.storage.set('corvane.v2_dashboard_tour_completed', 'true');
  await p.reload();
  await p.byRole('navigation', 'Filter clips');
}

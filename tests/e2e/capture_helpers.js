// Helpers for the capture tests: the store read with the sqlite3 tool,
// copies made by other programs (xclip and the offer-copy tool), PNG files
// made and read without the program's own code, and bare program runs on a
// display of their own for the start-up cases.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { programBinary, startDesktop } from './harness.js';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function waitFor(what, check, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(40);
  }
}

const toolDir = () => path.dirname(programBinary());

export const storeFile = (env) => path.join(env.XDG_DATA_HOME, 'com.corvane.app', 'corvane.db');

// Rows of a query as objects; the tool waits for the program's locks. It
// never makes the store: an empty file there before the program's set-up
// would count as a store of its own. A query over a 100 MB row takes a busy
// machine well over half a minute.
export function sql(file, query) {
  if (!fs.existsSync(file)) throw new Error(`no store at ${file} yet`);
  const out = execFileSync('sqlite3', ['-json', '-cmd', '.timeout 5000', file, query], {
    timeout: 180000,
    maxBuffer: 64 << 20,
    stdio: ['ignore', 'pipe', 'pipe'],
  }).toString();
  return out.trim() ? JSON.parse(out) : [];
}

export function clips(file) {
  return sql(file, 'SELECT id, content, category FROM clips ORDER BY id');
}

export function clipCount(file) {
  try {
    return sql(file, 'SELECT COUNT(*) AS n FROM clips')[0].n;
  } catch {
    return -1;  // not created yet, or busy beyond the timeout
  }
}

export async function waitForClipCount(file, n, timeoutMs = 30000) {
  await waitFor(`${n} clips`, async () => clipCount(file) === n, timeoutMs);
}

// Waits `ms` and checks no clip appeared meanwhile.
export async function staysAt(file, n, ms = 1500) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (clipCount(file) > n) return false;
    await sleep(100);
  }
  return clipCount(file) === n;
}

// xclip copies `data` (text, or bytes of `type`) and stays as the owner.
export function xclipCopy(env, data, type = null) {
  const args = ['-selection', 'clipboard', '-i', ...(type ? ['-t', type] : [])];
  const c = spawn('xclip', args, { env, stdio: ['pipe', 'ignore', 'ignore'] });
  c.stdin.end(data);
  return new Promise((resolve, reject) => {
    c.on('error', reject);
    c.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`xclip exited ${code}`))));
  });
}

export function xclipOut(env, type = null) {
  return execFileSync('xclip', ['-selection', 'clipboard', '-o', ...(type ? ['-t', type] : [])], {
    env,
    timeout: 10000,
    maxBuffer: 256 << 20,
  });
}

export function xclipTargets(env) {
  return xclipOut(env, 'TARGETS').toString().split('\n').filter(Boolean);
}

// The offer-copy tool copies several targets at once (text, PNG, hint);
// resolves once it owns the clipboard. It ends when another owner comes.
export function offerCopy(env, { text, png, hint }) {
  const args = [];
  if (text !== undefined) args.push('--text', text);
  if (png !== undefined) args.push('--png', png);
  if (hint !== undefined) args.push('--hint', hint);
  const child = spawn(path.join(toolDir(), 'corvane_offer_copy'), args, {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('ready')) resolve(child);
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`offer-copy tool exited ${code}`)));
  });
}

// ------------------------------------------------------------------ PNG

// An opaque width x height image whose neighbouring pixels all differ.
export function patternPixels(width, height, seed = 1) {
  const px = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    px[i * 4] = (i * 7 + seed * 31) & 255;
    px[i * 4 + 1] = (i * 13 + seed * 17) & 255;
    px[i * 4 + 2] = (i * 29 + seed) & 255;
    px[i * 4 + 3] = 255;
  }
  return { width, height, rgba: px };
}

export function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(body));
  return Buffer.concat([len, body, crc]);
}

export function encodePng({ width, height, rgba }) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; y++)
    rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw, { level: 1 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// A 24-bit BMP of one colour ([r, g, b]): rows bottom up, BGR, padded to 4 bytes.
export function solidBmp(width, height, [r, g, b]) {
  const row = Math.ceil((width * 3) / 4) * 4;
  const out = Buffer.alloc(54 + row * height);
  out.write('BM', 0, 'latin1');
  out.writeUInt32LE(out.length, 2);
  out.writeUInt32LE(54, 10);
  out.writeUInt32LE(40, 14);
  out.writeInt32LE(width, 18);
  out.writeInt32LE(height, 22);
  out.writeUInt16LE(1, 26);
  out.writeUInt16LE(24, 28);
  out.writeUInt32LE(row * height, 34);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) out.set([b, g, r], 54 + y * row + x * 3);
  return out;
}

// Decodes an 8-bit, non-interlaced grey, RGB or RGBA PNG (with or without
// alpha) to RGBA pixels.
export function decodePng(buf) {
  if (buf.subarray(0, 8).toString('hex') !== '89504e470d0a1a0a') throw new Error('not a PNG');
  let pos = 8;
  let ihdr = null;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') ihdr = data;
    if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const width = ihdr.readUInt32BE(0);
  const height = ihdr.readUInt32BE(4);
  const [depth, colour, , , interlace] = ihdr.subarray(8);
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colour];
  if (depth !== 8 || !channels || interlace) throw new Error(`unsupported PNG ${depth}/${colour}/${interlace}`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? px[y * stride + i - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? px[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      const pred = [0, a, b, (a + b) >> 1, paeth][filter];
      px[y * stride + i] = (line[i] + pred) & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    const s = px.subarray(i * channels, (i + 1) * channels);
    const grey = channels <= 2;
    rgba[i * 4] = s[0];
    rgba[i * 4 + 1] = grey ? s[0] : s[1];
    rgba[i * 4 + 2] = grey ? s[0] : s[2];
    rgba[i * 4 + 3] = channels === 4 ? s[3] : channels === 2 ? s[1] : 255;
  }
  return { width, height, rgba };
}

export function pngOfDataUrl(url) {
  const prefix = 'data:image/png;base64,';
  if (!url.startsWith(prefix)) throw new Error(`not a PNG data URL: ${url.slice(0, 40)}`);
  return Buffer.from(url.slice(prefix.length), 'base64');
}

export function writeTempPng(dir, name, image) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, encodePng(image));
  return file;
}

// ------------------------------------------------------------ bare runs

// The harness's private desktop with a temporary folder of its own, for runs
// of the program without the driver. `run(envChanges)` starts the program
// there (its process group; the program is the group's only corvane).
export async function bareDesktop() {
  const desk = await startDesktop();
  desk.root = path.dirname(desk.env.HOME);
  desk.tmp = path.join(desk.root, 'tmp');
  fs.mkdirSync(desk.tmp, { mode: 0o700 });
  desk.run = (changes = {}) => {
    // The temporary folder is always ours, so no leftover store is copied.
    const vars = Object.entries({ TMPDIR: desk.tmp, ...changes }).map(([k, v]) => `${k}=${v}`);
    const child = desk.start('env', [...vars, programBinary()]);
    child.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
    return child;
  };
  return desk;
}

// The program has finished its set-up step: its store holds the pause
// setting it writes there.
export async function waitForSetup(file, timeoutMs = 30000) {
  await waitFor(
    'the set-up step',
    async () => {
      try {
        return sql(file, "SELECT value FROM settings WHERE key = 'clipboard_paused'")[0]?.value === 'false';
      } catch {
        return false;
      }
    },
    timeoutMs,
  );
}

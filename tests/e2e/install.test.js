// Corvane installed as a desktop program: `cmake --install` of this build
// into a fresh prefix (with a space and a dollar sign in its path, as a home
// folder may have), its desktop entry read as a desktop reads it, and the
// installed executable run.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { decodePng } from './capture_helpers.js';
import { geometry, programIcon, windowIcon, x } from './desktop.js';
import { programBinary, startDesktop, waitFor } from './harness.js';

const source = fileURLToPath(new URL('../../', import.meta.url));
let root;
let prefix;
let entryFile;
before(() => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-install-'));
  prefix = path.join(root, 'a $prefix');
  execFileSync('cmake', ['--install', path.dirname(path.dirname(programBinary())), '--prefix', prefix],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  entryFile = path.join(prefix, 'share/applications/com.corvane.app.desktop');
});
after(() => { if (root) fs.rmSync(root, { recursive: true, force: true }); });

// The [Desktop Entry] group's keys.
function entry() {
  const keys = {};
  for (const line of fs.readFileSync(entryFile, 'utf8').split('\n')) {
    const m = /^([A-Za-z]+)=(.*)$/.exec(line);
    if (m) keys[m[1]] = m[2];
  }
  return keys;
}

// An Exec line's words as the desktop runs them: string escapes first, then
// the quoting of arguments.
function execWords(value) {
  const unescaped = value.replace(/\\(.)/g, (_, c) => ({ s: ' ', n: '\n', t: '\t', r: '\r' })[c] ?? c);
  const words = [];
  for (const m of unescaped.matchAll(/"((?:[^"\\]|\\.)*)"|(\S+)/g))
    words.push(m[1] !== undefined ? m[1].replace(/\\(.)/g, '$1') : m[2]);
  return words.map((w) => w.replace(/%%/g, '%'));
}

test('the install holds the one executable, the icon in four sizes and a valid desktop entry', () => {
  assert.deepEqual(fs.readdirSync(path.join(prefix, 'bin')), ['corvane']);
  const installed = path.join(prefix, 'bin/corvane');
  assert.ok(fs.readFileSync(installed).equals(fs.readFileSync(programBinary())));
  fs.accessSync(installed, fs.constants.X_OK);
  for (const [file, size] of [['32x32.png', 32], ['128x128.png', 128], ['128x128@2x.png', 256], ['icon.png', 512]]) {
    const icon = path.join(prefix, `share/icons/hicolor/${size}x${size}/apps/com.corvane.app.png`);
    assert.ok(fs.readFileSync(icon).equals(fs.readFileSync(path.join(source, 'icons', file))), icon);
    assert.equal(decodePng(fs.readFileSync(icon)).width, size);
  }
  const check = spawnSync('desktop-file-validate', [entryFile], { encoding: 'utf8' });
  assert.equal(check.status, 0, check.stdout + check.stderr);
  assert.equal(check.stdout + check.stderr, '');
  const keys = entry();
  assert.equal(keys.Type, 'Application');
  assert.equal(keys.Name, 'Corvane');
  assert.equal(keys.Categories, 'Utility;');
  assert.equal(keys.Icon, 'com.corvane.app');
  assert.deepEqual(execWords(keys.Exec), [installed]);
});

test('a build configured afresh installs into the user\'s own ~/.local', () => {
  const scratch = path.join(root, 'configured');
  execFileSync('cmake', ['-S', source, '-B', scratch, '-G', 'Ninja', '-DCORVANE_BUILD_TESTS=OFF', '-DCORVANE_BUILD_BENCH=OFF'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  const cache = fs.readFileSync(path.join(scratch, 'CMakeCache.txt'), 'utf8');
  assert.equal(/^CMAKE_INSTALL_PREFIX:PATH=(.*)$/m.exec(cache)?.[1], path.join(os.homedir(), '.local'));
});

test('the installed program runs, its windows have the class the entry names and the program icon', async () => {
  const d = await startDesktop();
  try {
    const program = d.start(path.join(prefix, 'bin/corvane'), []);
    let id = null;
    await waitFor('the dashboard window', async () => {
      try {
        id = x(d.env, 'xdotool', 'search', '--onlyvisible', '--name', '^Corvane$').trim().split('\n')[0] || null;
      } catch { id = null; }
      return id !== null && geometry(d.env, id).mapped;
    }, 120000);
    const wmClass = /WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"/.exec(x(d.env, 'xprop', '-id', id, 'WM_CLASS'));
    assert.ok(wmClass, 'the window has a class');
    assert.equal(wmClass[2], entry().StartupWMClass);
    const icon = windowIcon(d.env, id);
    const expected = programIcon();
    assert.ok(icon, 'the window has an icon');
    assert.equal(icon.width, expected.width);
    assert.equal(icon.height, expected.height);
    assert.ok(icon.rgba.equals(expected.rgba), 'the window icon is icons/32x32.png');
    assert.equal(program.exitCode, null);
  } finally {
    await d.close();
  }
});

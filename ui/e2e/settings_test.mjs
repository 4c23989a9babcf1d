// The settings, the shortcuts, the recent translations and Alt+Shift+T in the
// real window, driven with the real pointer and keyboard of the X display
// (xdotool) under a window manager.
//   node settings_test.mjs PARLAVISTA   (needs DISPLAY, a window manager, XDG_CONFIG_HOME)
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createServer as createHttpServer } from 'node:http';
import assert from 'node:assert/strict';
import { openSession } from '../../tests/e2e/webdriver_session.mjs';

const [binary] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const settingsFile = `${process.env.XDG_CONFIG_HOME}/parlavista/settings.json`;
const savedSettings = () => (existsSync(settingsFile) ? JSON.parse(readFileSync(settingsFile, 'utf8')) : null);

// The endpoint translates "salut" and "mon ami" and leaves the rest.
const endpoint = createHttpServer((request, response) => {
  const query = new URL(request.url, 'http://localhost').searchParams;
  const text = query.get('q').replace(/salut/gi, 'hello').replace(/mon ami/gi, 'my friend');
  response.setHeader('Content-Type', 'application/json');
  response.end(JSON.stringify([[[text, query.get('q'), null, null, 1]], null, query.get('sl')]));
});
await new Promise((resolve) => endpoint.listen(0, '127.0.0.1', resolve));
process.env.PARLAVISTA_MT_ENDPOINT = `http://127.0.0.1:${endpoint.address().port}`;

const xdotool = (...args) => execFileSync('xdotool', args.map(String), { encoding: 'utf8' }).trim();
const clipboard = () => {
  try {
    return execFileSync('xclip', ['-o', '-selection', 'clipboard'], { encoding: 'utf8', timeout: 2000 });
  } catch {
    return null;
  }
};
const select = (selection, text) =>
  execFileSync('xclip', ['-selection', selection], { input: text, stdio: ['pipe', 'ignore', 'ignore'] });

let session;
try {
  session = await openSession(binary);
  const { call, path: s } = session;
  const run = (body) => call('POST', `${s}/execute/sync`, { script: body, args: [] });
  async function until(what, condition, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const value = await condition();
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(25);
    }
  }
  await until('the translator', () => run("return !!document.querySelector('textarea')"));
  const windowId = xdotool('search', '--onlyvisible', '--name', '^Parlavista \\(Always-On-Top\\)$').split('\n')[0];
  const mapped = () => /IsViewable/.test(execFileSync('xwininfo', ['-id', windowId], { encoding: 'utf8' }));
  // Moves the real pointer onto an element of the page and clicks it.
  async function clickOn(css) {
    const geometry = xdotool('getwindowgeometry', windowId);
    const [, x, y] = /Position: (-?\d+),(-?\d+)/.exec(geometry);
    const rect = await run(`const r = document.querySelector(${JSON.stringify(css)}).getBoundingClientRect();
                            return [r.left + r.width / 2, r.top + r.height / 2]`);
    xdotool('mousemove', Math.round(+x + rect[0]), Math.round(+y + rect[1]), 'click', 1);
    await sleep(150);
  }
  // The output once the translation has ended (the provisional one comes first).
  const finalOutput = () => until('the translation', async () => {
    const [text, busy] = await run(`return [document.querySelector('.output-text')?.textContent ?? '',
      document.querySelector('.translate-button').textContent === 'Translating...']`);
    return !busy && text !== '' && text;
  });
  const selected = () => run(`return [document.querySelector('.language-button.is-source').textContent,
                                      document.querySelector('.language-button.is-target').textContent]`);

  // The settings view as a player first opens it, with the mouse.
  await clickOn('.gear-button');
  await until('the settings view', () => run("return document.querySelector('.settings-view .view-title')?.textContent === 'RÉGLAGES'"));
  await clickOn('.settings-view .back-button');
  await until('back to the translator', () => run("return document.querySelector('.settings-view') === null"));

  // Untouched, nothing is written.
  assert.equal(savedSettings(), null);

  // Language keys, typed in the text field.
  await clickOn('textarea');
  xdotool('key', 'ctrl+2');
  await until('target EN', async () => (await selected()).join() === 'AUTO,EN');
  xdotool('key', 'ctrl+shift+3');
  await until('source ES', async () => (await selected()).join() === 'ES,EN');
  xdotool('key', 'alt+s');
  await until('swapped', async () => (await selected()).join() === 'EN,ES');
  xdotool('key', 'ctrl+0', 'ctrl+2');
  await until('auto to EN', async () => (await selected()).join() === 'AUTO,EN');
  assert.equal(await run("return document.querySelector('textarea').value"), '', 'a shortcut typed into the field');

  // Alt+Shift+T with the window hidden: the selected line is translated and copied.
  xdotool('key', 'alt+t');
  await until('the hidden window', async () => !mapped());
  select('primary', 'salut mon ami');
  xdotool('key', 'alt+shift+t');
  await until('the shown window', async () => mapped());
  const first = await finalOutput();
  assert.match(first, /hello/);
  assert.equal(await run("return document.querySelector('textarea').value"), 'salut mon ami');
  await until('the clipboard', () => clipboard() === first);

  // A second line from the clipboard alone; then the recent list copies the first again.
  select('primary', '');
  select('clipboard', 'salut');
  xdotool('key', 'alt+shift+t');
  await until('the second line', async () => (await run("return document.querySelector('textarea').value")) === 'salut');
  const second = await finalOutput();
  assert.notEqual(second, first);
  await until('the second copy', () => clipboard() === second);
  await until('the recent list', () => run("return document.querySelector('.recent-toggle')?.textContent === '▸ Recent (2)'"));
  await clickOn('.recent-toggle');
  await clickOn('.recent-list li:nth-child(2) .recent-line');
  await until('the copy again', () => clipboard() === first);

  // Text size from the keyboard: through the host, into the file.
  xdotool('key', 'ctrl+plus');
  await until('the saved text size', () => savedSettings()?.textSize === 110);

  // The settings view: the gear with the mouse, then the keyboard.
  await clickOn('.gear-button');
  await until('the settings view', () => run("return document.querySelector('.settings-view .view-title')?.textContent === 'SETTINGS'"));
  await clickOn('input[name=remember]');
  await until('remembering saved', () => savedSettings()?.remember === true);
  const saved = savedSettings();
  assert.deepEqual({ source: saved.panel.source, target: saved.panel.target, recent: saved.panel.recent.length },
    { source: 'auto', target: 'en', recent: 2 });
  // Tab moves through the view's controls.
  const focusedNames = [];
  for (let i = 0; i < 4; i++) {
    xdotool('key', 'Tab');
    await sleep(80);
    focusedNames.push(await run("return document.activeElement.name || document.activeElement.className"));
  }
  assert.deepEqual(focusedNames, ['interfaceLanguage', 'clipboardHotkey', 'textSize', 'settings-button']);
  xdotool('key', 'ctrl+minus');
  await until('the text size back', () => savedSettings()?.textSize === 100);
  xdotool('key', 'Escape');
  await until('back to the translator', () => run("return document.querySelector('.settings-view') === null"));
  console.log('settings: ok');
} finally {
  await session?.close();
  endpoint.close();
}

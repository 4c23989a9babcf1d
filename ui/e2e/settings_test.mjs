// The settings, the shortcuts, the recent translations and Alt+Shift+T in the
// real window, driven with the real pointer and keyboard of the X display
// (xdotool) under a window manager; the settings view's screenshot is saved.
//   node settings_test.mjs PARLAVISTA SCREENSHOT_DIR   (needs DISPLAY, a window manager, XDG_CONFIG_HOME)
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import { clipboard, openOverlay, setClipboard, sleep, startEndpoint, until, xdotool } from './overlay_driver.mjs';

const [binary, screenshotDir] = process.argv.slice(2);
const settingsFile = `${process.env.XDG_CONFIG_HOME}/parlavista/settings.json`;
const savedSettings = () => (existsSync(settingsFile) ? JSON.parse(readFileSync(settingsFile, 'utf8')) : null);
// xclip stays behind to serve the selection: its output is not waited for.
const setPrimary = (text) =>
  execFileSync('xclip', ['-i', '-selection', 'primary'], { input: text, timeout: 2000, stdio: ['pipe', 'ignore', 'ignore'] });

const endpoint = await startEndpoint();
let overlay;
try {
  overlay = await openOverlay(binary, screenshotDir, { endpoint: endpoint.url });
  const { run, windowId } = overlay;
  const mapped = () => /IsViewable/.test(execFileSync('xwininfo', ['-id', windowId], { encoding: 'utf8' }));
  const input = () => run("return document.querySelector('textarea').value");
  const readLine = () => run("return document.querySelector('.output-read-line')?.textContent ?? ''");
  // The output once the translation has ended (the offline draft comes first).
  const finalOutput = () => until('the translation', async () => {
    const [text, busy] = await run(`return [document.querySelector('.output-text')?.textContent ?? '',
      document.querySelector('.output-box').getAttribute('aria-busy') === 'true']`);
    return !busy && text !== '' && text;
  });
  const selected = () => run(`return [document.querySelector('.language-button.is-source').textContent,
                                      document.querySelector('.language-button.is-target').textContent]`);

  // The settings view as a player first opens it, with the mouse.
  await overlay.clickOn('.gear-button');
  await until('the settings view', () => run("return document.querySelector('.settings-view .view-title')?.textContent === 'RÉGLAGES'"));
  await overlay.screenshot('settings-view');
  // Opened with the mouse, the first setting still shows the focus ring; native controls are drawn dark.
  assert.deepEqual(await run(`const focused = document.activeElement;
    return [focused.name, getComputedStyle(focused).outlineStyle !== 'none',
            getComputedStyle(document.documentElement).colorScheme]`), ['remember', true, 'dark']);
  await overlay.clickOn('.settings-view .back-button');
  await until('back to the translator', () => run("return document.querySelector('.settings-view') === null"));
  await until('the input focused again', async () => (await overlay.focused())?.includes('panel-input'));

  // Untouched, nothing is written.
  assert.equal(savedSettings(), null);

  // Language keys, typed in the text field.
  await overlay.key('ctrl+2');
  await until('target EN', async () => (await selected()).join() === 'AUTO,EN');
  await overlay.key('ctrl+shift+3');
  await until('source ES', async () => (await selected()).join() === 'ES,EN');
  await overlay.key('alt+s');
  await until('swapped', async () => (await selected()).join() === 'EN,ES');
  await overlay.key('ctrl+0', 'ctrl+2');
  await until('auto to EN', async () => (await selected()).join() === 'AUTO,EN');
  assert.equal(await input(), '', 'a shortcut typed into the field');

  // Alt+Shift+T with the window hidden: the selected line is translated and copied.
  await overlay.key('alt+t');
  await until('the hidden window', async () => !mapped());
  setPrimary('merci mon ami');
  await overlay.key('alt+shift+t');
  await until('the shown window', async () => mapped());
  const first = await finalOutput();
  assert.equal(first, 'thanks my friend');
  assert.equal(await input(), '', 'the read line put into the input');
  assert.equal(await readLine(), 'merci mon ami');
  await until('the clipboard', () => clipboard() === first);

  // A second line from the clipboard alone; then the recent list copies the first again.
  setPrimary('');
  setClipboard('mon ami');
  await overlay.key('alt+shift+t');
  await until('the second line', async () => (await readLine()) === 'mon ami');
  const second = await finalOutput();
  assert.equal(second, 'my friend');
  await until('the second copy', () => clipboard() === second);
  await until('the recent list', () => run("return document.querySelector('.recent-toggle')?.textContent === '▸ Recent (2)'"));
  await overlay.clickOn('.recent-toggle');
  await overlay.screenshot('settings-recent-translations');
  await overlay.clickOn('.recent-list li:nth-child(2) .recent-line');
  await until('the copy again', () => clipboard() === first);

  // Writing FR→EN, half-way through a line: an English and a Spanish line
  // someone else wrote are read into French, and the half-typed line stays.
  await overlay.key('ctrl+shift+1', 'ctrl+2');
  await until('FR to EN', async () => (await selected()).join() === 'FR,EN');
  await overlay.type('je cherche un gr');
  await until('the half-typed line', async () => (await input()) === 'je cherche un gr');
  for (const line of ['where is the dungeon', 'donde esta la mazmorra']) {
    setPrimary(line);
    await overlay.key('alt+shift+t');
    await until(`the read line ${line}`, async () => (await readLine()) === line);
    await finalOutput();
    const asked = endpoint.asked.at(-1);
    assert.equal(asked.tl, 'fr', `asked ${JSON.stringify(asked)}`);
    assert.notEqual(asked.sl, 'fr', `asked ${JSON.stringify(asked)}`);
    assert.equal(await input(), 'je cherche un gr');
  }
  await overlay.screenshot('settings-reading');
  await overlay.key('Escape', 'ctrl+0', 'ctrl+2');
  await until('auto to EN again', async () => (await selected()).join() === 'AUTO,EN');

  // Text size from the keyboard: through the host, into the file.
  await overlay.key('ctrl+plus');
  await until('the saved text size', () => savedSettings()?.textSize === 110);
  // At 160 %, with the recent list open and a long result, the output still shows three whole lines.
  await overlay.key('ctrl+plus', 'ctrl+plus', 'ctrl+plus', 'ctrl+plus', 'ctrl+plus');
  await until('160 %', () => savedSettings()?.textSize === 160);
  setPrimary('merci '.repeat(40));
  await overlay.key('alt+shift+t');
  await finalOutput();
  if (!(await run("return document.querySelector('.recent-list') !== null"))) await overlay.clickOn('.recent-toggle');
  const lines = await run(`const box = document.querySelector('.output-box'), text = box.querySelector('.output-text');
    const style = getComputedStyle(text), outer = getComputedStyle(box);
    const inner = box.clientHeight - parseFloat(outer.paddingTop) - parseFloat(outer.paddingBottom);
    return inner / parseFloat(style.lineHeight === 'normal' ? style.fontSize : style.lineHeight);`);
  await overlay.screenshot('settings-160-recent-open');
  assert.ok(lines >= 3, `${lines} lines of the output at 160 %`);
  await overlay.key('Escape', 'ctrl+minus', 'ctrl+minus', 'ctrl+minus', 'ctrl+minus', 'ctrl+minus');
  await until('110 % again', () => savedSettings()?.textSize === 110);

  // The settings view: the gear with the mouse, then the keyboard.
  await overlay.clickOn('.gear-button');
  await until('the settings view', () => run("return document.querySelector('.settings-view .view-title')?.textContent === 'SETTINGS'"));
  await overlay.clickOn('input[name=remember]');
  await until('remembering saved', () => savedSettings()?.remember === true);
  const saved = savedSettings();
  assert.deepEqual({ source: saved.panel.source, target: saved.panel.target, recent: saved.panel.recent.length },
    { source: 'auto', target: 'en', recent: 5 });
  // Tab moves through the view's controls.
  const focusedNames = [];
  for (let i = 0; i < 4; i++) {
    await overlay.key('Tab');
    await sleep(80);
    focusedNames.push(await run("return document.activeElement.name || document.activeElement.className"));
  }
  assert.deepEqual(focusedNames, ['interfaceLanguage', 'clipboardHotkey', 'textSize', 'settings-button']);
  await overlay.key('ctrl+minus');
  await until('the text size back', () => savedSettings()?.textSize === 100);
  // A full request address is saved as its base, with a note; Test sends one request and says it answered.
  const endpointStatus = () => run("return document.querySelector('#settings-endpoint-status').textContent");
  await overlay.clickOn('#settings-endpoint');
  await overlay.type(`${endpoint.url}/translate_a/single`);
  await overlay.key('Return');
  await until('the base address saved', () => savedSettings()?.mtEndpoint === endpoint.url);
  assert.equal(await endpointStatus(), 'Saved. Request path “/translate_a/single” removed: the program adds it itself.');
  assert.equal(await run("return document.querySelector('#settings-endpoint').value"), endpoint.url);
  const asked = endpoint.asked.length;
  await overlay.clickOn('.settings-endpoint .settings-button:last-child');
  await until('the test answer', async () => (await endpointStatus()) === 'The service answered like the default one.');
  assert.equal(endpoint.asked.length, asked + 1);
  await overlay.screenshot('settings-endpoint-tested');
  await overlay.key('Escape');
  await until('back to the translator', () => run("return document.querySelector('.settings-view') === null"));
  console.log('settings: ok');
} finally {
  await overlay?.close();
  await endpoint.close();
}

// The page in Chromium, served by `parlavista-cli serve`: the same engine and
// settings through the HTTP bridge, in a second browser engine beside the
// desktop program's WebKit. Translates a line with the endpoint stand-in (the
// offline draft first, then the final translation, copied through the
// browser's clipboard), searches the lexicon, changes a setting and reloads.
// Saves a screenshot of each view.
//   node browser_test.mjs PARLAVISTA_CLI SCREENSHOT_DIR   (a Windows build's .exe runs under wine)
// Needs Debian's chromium and chromium-driver; exits 77 (skipped) without them.
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { startMtEndpoint } from '../../tests/stand-ins/mt_endpoint.mjs';
import { runCli, startServe } from '../../serve/tests/serve_process.mjs';
import { translationOutputs, until } from './overlay_driver.mjs';
import { freePort, webDriverCaller } from '../../tests/e2e/webdriver_session.mjs';

const [cli, screenshotDir] = process.argv.slice(2);
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const chromedriver = process.env.CHROMEDRIVER ?? 'chromedriver';
if (spawnSync(chromedriver, ['--version']).status !== 0 || spawnSync(chromium, ['--version']).status !== 0) {
  console.log('SKIP: chromium and chromium-driver are not installed (scripts/install-deps.sh installs them)');
  process.exit(77);
}
const cliAnswer = async (...args) => JSON.parse(await runCli(cli, args));

// The endpoint answers after a pause, so that the draft is on screen first.
const endpoint = await startMtEndpoint(({ q, sl }) => ({
  text: q.replace(/salut/gi, 'hello').replace(/mon ami/gi, 'my friend'),
  detected: sl,
  delayMs: 1200,
}));
const work = mkdtempSync(join(tmpdir(), 'parlavista-browser-'));
const configDir = join(work, 'config');
const served = await startServe(cli, { configDir, endpoint: endpoint.url });
const driverPort = await freePort();
const driver = spawn(chromedriver, [`--port=${driverPort}`], { stdio: 'ignore' });
const base = `http://127.0.0.1:${driverPort}`;

const call = webDriverCaller(base, 30000);

let session;
try {
  await until('chromedriver', async () => (await fetch(`${base}/status`).catch(() => null))?.ok);
  const { sessionId } = await call('POST', '/session', {
    capabilities: {
      alwaysMatch: {
        browserName: 'chrome',
        'goog:chromeOptions': {
          binary: chromium,
          args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--window-size=480,640',
            `--user-data-dir=${join(work, 'profile')}`, '--no-first-run'],
        },
      },
    },
  });
  session = `/session/${sessionId}`;
  const s = session;
  const run = (script) => call('POST', `${s}/execute/sync`, { script, args: [] });
  const find = async (css) => Object.values(await call('POST', `${s}/element`, { using: 'css selector', value: css }))[0];
  const click = async (css) => call('POST', `${s}/element/${await find(css)}/click`, {});
  const type = async (css, text) => call('POST', `${s}/element/${await find(css)}/value`, { text });
  async function screenshot(name) {
    mkdirSync(screenshotDir, { recursive: true });
    writeFileSync(join(screenshotDir, `${name}.png`), Buffer.from(await call('GET', `${s}/screenshot`), 'base64'));
  }
  // The page copies through the browser's own clipboard, as a player's browser lets it on loopback.
  for (const name of ['clipboard-read', 'clipboard-write'])
    await call('POST', `${s}/permissions`, { descriptor: { name }, state: 'granted' }).catch(() => {});

  await call('POST', `${s}/url`, { url: served.url });
  await until('the translator', () => run("return !!document.querySelector('textarea')"));
  // The token left the address bar; the window's own controls are absent.
  assert.equal(await run('return location.href'), `http://127.0.0.1:${served.port}/`);
  assert.deepEqual(await run(`return [document.querySelectorAll('.window-buttons').length,
    document.querySelectorAll('.resize-grip-decoration, [class*="resize-handle"]').length]`), [0, 0]);

  // Target English, a line and Enter: the offline draft first, then the final translation, copied.
  await run("[...document.querySelectorAll('.language-button')].find((b) => b.title === 'Vers : English').click()");
  await run(`window.__copied = [];
    const write = navigator.clipboard.writeText.bind(navigator.clipboard);
    navigator.clipboard.writeText = (text) => { window.__copied.push(text); return write(text); };`);
  const line = 'salut mon ami';
  await type('textarea', `${line}\uE007`);
  const outputs = await translationOutputs(run);
  const draft = await cliAnswer('offline', '--from', 'fr', '--to', 'en', line);
  const final = await cliAnswer('translate', '--endpoint', endpoint.url, '--from', 'auto', '--to', 'en', line);
  assert.match(final, /my friend/);
  assert.deepEqual(outputs, [draft, final]);
  // Headless Chromium gives nothing back from readText, so the texts the page
  // handed to the browser's clipboard are noted as it writes them.
  await until('the copied translation', async () => (await run('return window.__copied ?? []')).includes(final));
  await screenshot('browser-translator');

  // The lexicon: search a monster, see it in Spanish.
  await click('.lexicon-button');
  await until('the results', () => run("return document.querySelectorAll('.results-body .results-row').length > 0"));
  await type('.search-field', 'bouftou royal');
  await until('"bouftou royal" found', () => run(`return [...document.querySelectorAll('.results-body .term-display')]
    .some((cell) => cell.textContent === 'Royal Gobball')`));
  await screenshot('browser-lexicon');
  await click('.back-button');

  // Settings: no Alt+Shift+T and no opacity in a browser; the interface
  // language set to English, saved in the settings file, kept over a reload.
  await click('.gear-button');
  await until('the settings', () => run("return !!document.querySelector('select[name=interfaceLanguage]')"));
  assert.deepEqual(await run(`return [!!document.querySelector('input[name=clipboardHotkey]'),
    !!document.querySelector('input[name=opacity]'), !!document.querySelector('input[name=textSize]')]`),
  [false, false, true]);
  await run(`const select = document.querySelector('select[name=interfaceLanguage]');
    select.value = 'en'; select.dispatchEvent(new Event('change', { bubbles: true }));`);
  const { settingsFile } = served;
  await until('the settings file', () => {
    try {
      return JSON.parse(readFileSync(settingsFile, 'utf8')).interfaceLanguage === 'en';
    } catch {
      return false;
    }
  });
  await screenshot('browser-settings');
  await call('POST', `${s}/refresh`, {});
  await until('the translator again', () => run("return !!document.querySelector('textarea')"));
  await click('.gear-button');
  await until('the setting kept over the reload', () =>
    run("return document.querySelector('select[name=interfaceLanguage]')?.value === 'en'"));
  console.log(`ok: draft ${JSON.stringify(draft)}, then ${JSON.stringify(final)}; lexicon; settings kept over a reload`);
} finally {
  if (session) await call('DELETE', session).catch(() => {});
  driver.kill();
  await served.stop();
  endpoint.close();
  rmSync(work, { recursive: true, force: true });
}
process.exit(0);

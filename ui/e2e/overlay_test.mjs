// The overlay end to end in the real desktop window: the real engine through
// the host bridge, a local machine-translation endpoint, the mouse and the
// clipboard of the X display. Saves a screenshot of each view.
//   node overlay_test.mjs PARLAVISTA PARLAVISTA_CLI SCREENSHOT_DIR   (needs DISPLAY and a window manager)
import { execFile, execFileSync } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdirSync, writeFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import { openSession } from '../../tests/e2e/webdriver_session.mjs';
import { searchWindows, sleep, translationOutputs, until } from './overlay_driver.mjs';
import { startMtEndpoint } from '../../tests/stand-ins/mt_endpoint.mjs';

const [binary, cli, screenshotDir] = process.argv.slice(2);
// What the command-line tool answers for the same call.
// Asynchronous, so that the in-process endpoint stand-in can answer the
// command line's own requests while it runs.
const cliAnswer = async (...args) => JSON.parse((await promisify(execFile)(cli, args, { encoding: 'utf8' })).stdout);
const trace = process.env.TRACE ? (line) => console.error(`[${new Date().toISOString()}] ${line}`) : () => {};

// The machine-translation endpoint: answers after a pause, so that the
// provisional translation is on screen first; it translates two phrases and
// leaves the rest of the text (placeholders included) as it is.
const endpoint = await startMtEndpoint(({ q, sl }) => ({
  text: q.replace(/salut/gi, 'hello').replace(/mon ami/gi, 'my friend'),
  detected: sl,
  delayMs: 1200,
}));
const mtRequests = endpoint.texts;
process.env.PARLAVISTA_MT_ENDPOINT = endpoint.url;

const clipboard = () => {
  try {
    return execFileSync('xclip', ['-o', '-selection', 'clipboard'], { encoding: 'utf8', timeout: 2000 });
  } catch {
    return null;
  }
};
const xdotool = (...args) => execFileSync('xdotool', args.map(String), { encoding: 'utf8' }).trim();

let session;
try {
  session = await openSession(binary);
  const { call, path: s } = session;
  const run = (body) => trace(body.trim().split('\n')[0]) || call('POST', `${s}/execute/sync`, { script: body, args: [] });
  const find = async (css) => Object.values(await call('POST', `${s}/element`, { using: 'css selector', value: css }))[0];
  const click = async (css) => call('POST', `${s}/element/${await find(css)}/click`, {});
  const type = async (css, text) => call('POST', `${s}/element/${await find(css)}/value`, { text });
  async function screenshot(name) {
    mkdirSync(screenshotDir, { recursive: true });
    const png = Buffer.from(await call('GET', `${s}/screenshot`), 'base64');
    writeFileSync(`${screenshotDir}/${name}.png`, png);
  }

  // The page is up and the lexicon is loaded.
  await until('the translator', () => run("return !!document.querySelector('textarea')"));
  await run("document.querySelector('.lexicon-button').click()");
  await until('the lexicon count', async () => /^LEXIQUE \((\d+)\)$/.exec(await run(
    "return document.querySelector('.view-title').textContent")) && !(await run(
    "return document.querySelector('.view-title').textContent")).includes('19030'));
  await click('.back-button');

  // Target English, a line and Enter: the provisional translation first, then
  // the final one, copied.
  await run("[...document.querySelectorAll('.language-button')].find((b) => b.title === 'Vers : English').click()");
  const line = 'salut mon ami';
  await type('textarea', `${line}\uE007`);
  const outputs = await translationOutputs(run);
  trace(`outputs: ${JSON.stringify(outputs)}`);
  // The toast shows for a few seconds once the text is copied: looked for at
  // once, before the command line is asked for the expected texts.
  await until('the toast', () => run("return document.querySelector('.toast')?.textContent === 'Translated & copied — Ctrl+V in Dofus'"));
  const engineFunctions = await run('return Object.keys(window.__PARLAVISTA__.engine)');
  const provisional = await cliAnswer('offline', '--from', 'fr', '--to', 'en', line);
  assert.equal(outputs[0], provisional);
  let expected = provisional;  // the pipeline's answer, once the host has the pipeline
  if (engineFunctions.includes('translateChatLine')) {
    assert.equal(mtRequests.length, 1, `machine translation asked ${JSON.stringify(mtRequests)}`);
    expected = await cliAnswer('translate', '--endpoint', process.env.PARLAVISTA_MT_ENDPOINT, '--from', 'auto', '--to', 'en', line);
    assert.match(expected, /my friend/);
    assert.deepEqual(outputs, [provisional, expected]);
  }
  assert.equal(outputs.at(-1), expected);
  await until('the clipboard', () => clipboard() === expected);
  await until('the toast to go', () => run("return document.querySelector('.toast') === null"));
  await screenshot('translator');

  // The lexicon: search "br", pick a category, copy a term, come back.
  await click('.lexicon-button');
  await until('the results', () => run("return document.querySelectorAll('.results-body .results-row').length > 0"));
  const counter = () => run("return document.querySelector('.browser-counter').textContent");
  const everything = await counter();
  await type('.search-field', 'br');
  await until('"br" results', async () => (await counter()) !== everything);
  const category = await run(`const button = [...document.querySelectorAll('.category-button')]
    .find((b) => b.textContent.startsWith('Archi & Bestiary (')); button.click(); return button.textContent`);
  assert.match(category, /^Archi & Bestiary \(\d+\)$/);
  await until('monster results', () => run(`const rows = [...document.querySelectorAll('.term-category')];
    return rows.length > 0 && rows.every((cell) => cell.textContent === 'Archi & Bestiary')`));
  const row = await run(`return [...document.querySelectorAll('.results-body .results-row')].map((r) =>
    [r.querySelector('.term-fr').textContent, r.querySelector('.term-display').textContent])`);
  // The boss's short name "br" is among them.
  const index = row.findIndex(([, display]) => display === 'Royal Gobball');
  assert.ok(index >= 0, JSON.stringify(row));
  await click(`.results-body .results-row:nth-child(${index + 1}) .row-copy`);
  await until('the copied term', () => clipboard() === 'Royal Gobball');
  assert.ok(await run(`return document.querySelector('.results-body .results-row:nth-child(${index + 1}) .row-copy.is-copied') !== null`));
  await screenshot('lexicon');
  await click('.back-button');
  assert.deepEqual(await run(`return [document.querySelector('textarea').value,
    document.querySelector('.output-text').textContent]`), [line, expected]);

  // Resize by the right-hand grip with the mouse: 100 px wider.
  const windowId = searchWindows('--onlyvisible', '--name', '^Parlavista \\(Always-On-Top\\)$')[0];
  const geometry = () => {
    const text = xdotool('getwindowgeometry', windowId);
    const [, x, y] = /Position: (-?\d+),(-?\d+)/.exec(text);
    const [, w, h] = /Geometry: (\d+)x(\d+)/.exec(text);
    return { x: +x, y: +y, w: +w, h: +h };
  };
  const before = geometry();
  assert.deepEqual([before.w, before.h], [460, 560]);
  const gripX = before.x + before.w - 2, gripY = before.y + 280;
  xdotool('mousemove', gripX, gripY, 'mousedown', 1);
  for (let step = 1; step <= 5; step++) {
    xdotool('mousemove', gripX + step * 20, gripY);
    await sleep(60);
  }
  xdotool('mouseup', 1);
  await until('the wider window', () => geometry().w === 560);
  assert.deepEqual(geometry(), { ...before, w: 560 });
  assert.equal(await run('return window.innerWidth'), 560);
  console.log('overlay: ok');
} finally {
  await session?.close();
  endpoint.close();
}

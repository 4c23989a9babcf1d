// Drives the real program through WebKit's WebDriver: the page in window
// `main` calls engine functions and window operations through the host bridge.
//   node webdriver_test.mjs PATH/TO/parlavista   (needs DISPLAY)
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import { openSession } from '../../tests/e2e/webdriver_session.mjs';
import { searchWindows } from '../../tests/e2e/x_windows.mjs';
import { startMtEndpoint } from '../../tests/stand-ins/mt_endpoint.mjs';

const [binary, cli] = process.argv.slice(2);
// What the command-line tool answers for the same call: the bridge must carry it unchanged.
const cliAnswer = (...args) => JSON.parse(execFileSync(cli, args, { encoding: 'utf8' }));
const trace = process.env.TRACE ? (line) => console.error(`[${new Date().toISOString()}] ${line}`) : () => {};

// A stand-in for the machine-translation endpoint.
let trickle = false;  // answer the head, then keep the body coming, never finished
const endpoint = await startMtEndpoint(() => (trickle ? { trickle: true } : 'Hello there'));
const requests = endpoint.urls;
process.env.PARLAVISTA_MT_ENDPOINT = endpoint.url;

let session;
try {
  session = await openSession(binary);
  const call = session.call;

  // Runs `body` in the page; it must return a promise.
  const run = (body) => trace(body.trim().split('\n')[0]) || call('POST', `${session.path}/execute/async`, {
    script: `const done = arguments[arguments.length - 1];
             Promise.resolve().then(async () => { ${body} })
               .then((value) => done({ value }), (error) => done({ error: String(error.message ?? error) }));`,
    args: [],
  });

  // The page is the program's own, in a secure context, with the bridge.
  for (let i = 0; i < 100; i++) {
    const state = await run('return document.readyState');
    if (state.value === 'complete') break;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.deepEqual(await run('return [location.href, window.isSecureContext, typeof window.__PARLAVISTA__]'),
    { value: ['parlavista://app/', true, 'object'] });

  // Clipboard writes work in the page's secure context, also long after any user
  // gesture (the translation is copied when the network answers).
  assert.deepEqual(await run("await new Promise((r) => setTimeout(r, 1500)); await navigator.clipboard.writeText('copié'); return 'written'"),
    { value: 'written' });

  // Engine functions through the bridge.
  assert.deepEqual(await run("return __PARLAVISTA__.engine.categoryLabel({ id: 'monster', language: 'en' })"),
    { value: 'Archi & Bestiary' });
  const search = await run("return __PARLAVISTA__.engine.lexiconSearch({ query: 'bouftou royal', target: 'es' })");
  assert.ok(search.value.total >= 1, JSON.stringify(search));
  assert.ok(search.value.results.some((entry) => entry.display === 'Jalató Real'), JSON.stringify(search));

  const line = 'slt cc tu vx venir dj br ? « é »';
  assert.deepEqual(await run(`return __PARLAVISTA__.engine.normalizeChat({ text: ${JSON.stringify(line)} })`),
    { value: cliAnswer('normalize', line) });
  assert.deepEqual(await run(`return __PARLAVISTA__.engine.renderPhrasePatterns({ text: ${JSON.stringify(line)}, target: 'es' })`),
    { value: cliAnswer('phrases', '--target', 'es', line) });
  assert.deepEqual(await run("return __PARLAVISTA__.engine.detectSourceLanguage({ text: 'hola amigo que tal' })"),
    { value: cliAnswer('detect', 'hola amigo que tal') });

  assert.deepEqual(await run("return __PARLAVISTA__.engine.requestMachineTranslation({ text: 'Salut toi', source: 'fr', target: 'en' })"),
    { value: { text: 'Hello there', effectiveTarget: 'en' } });
  assert.deepEqual(requests, ['/translate_a/single?client=gtx&sl=fr&tl=en&dt=t&q=Salut%20toi']);

  // Settings: the defaults, with no file written until something changes; a
  // change applies at once (here the endpoint) and lands in the file.
  const settingsFile = `${process.env.XDG_CONFIG_HOME}/parlavista/settings.json`;
  const read = await run('return __PARLAVISTA__.host.readSettings()');
  assert.deepEqual(read.value.settings, {
    remember: false, interfaceLanguage: 'follow', clipboardHotkey: true, textSize: 100, opacity: 100, mtEndpoint: '',
  });
  assert.equal(read.value.clipboardHotkeyActive, true);
  assert.equal(read.value.file, settingsFile);
  assert.ok(!existsSync(settingsFile), 'reading the settings wrote a file');
  const other = await startMtEndpoint(() => 'Hi other');
  const otherEndpoint = `${other.url}/base`;
  const written = await run(`return __PARLAVISTA__.host.writeSettings({ changes: { mtEndpoint: ${JSON.stringify(otherEndpoint)}, opacity: 85 } })`);
  assert.equal(written.value.settings.mtEndpoint, otherEndpoint);
  assert.equal(JSON.parse(readFileSync(settingsFile, 'utf8')).opacity, 85);
  // Where no window manager composites, GTK still sets the property that one would honour.
  const windowId = searchWindows('--onlyvisible', '--name', '^Parlavista \\(Always-On-Top\\)$')[0];
  assert.ok(windowId, 'no window on screen');
  const opacity = /= (\d+)$/m.exec(execFileSync('xprop', ['-id', windowId, '_NET_WM_WINDOW_OPACITY'], { encoding: 'utf8' }));
  assert.ok(opacity && Math.abs(Number(opacity[1]) / 0xffffffff - 0.85) < 0.001, `opacity ${opacity}`);
  assert.deepEqual(await run("return __PARLAVISTA__.engine.requestMachineTranslation({ text: 'Salut autre', source: 'fr', target: 'en' })"),
    { value: { text: 'Hi other', effectiveTarget: 'en' } });
  assert.deepEqual(other.urls, ['/base/translate_a/single?client=gtx&sl=fr&tl=en&dt=t&q=Salut%20autre']);
  assert.deepEqual(await run("return __PARLAVISTA__.host.writeSettings({ changes: { mtEndpoint: 'ftp://mirror' } })"),
    { error: '"mtEndpoint" is refused: the address must start with http:// or https://' });
  await run("return __PARLAVISTA__.host.writeSettings({ changes: { mtEndpoint: '' } })");
  other.close();

  // Alt+Shift+T hands the primary selection to the page, else the clipboard.
  const hotkeyEvent = async (primary, clipboard) => {
    const quiet = { stdio: ['pipe', 'ignore', 'ignore'] };
    execFileSync('xclip', ['-selection', 'primary'], { ...quiet, input: primary });
    execFileSync('xclip', ['-selection', 'clipboard'], { ...quiet, input: clipboard });
    const event = run('return __PARLAVISTA__.host.nextEvent()');
    await new Promise((r) => setTimeout(r, 200));
    execFileSync('xdotool', ['key', 'alt+shift+t']);
    return (await event).value;
  };
  assert.deepEqual(await hotkeyEvent('salut « toi »', 'not this'), { type: 'translateText', text: 'salut « toi »' });
  assert.deepEqual(await hotkeyEvent('', 'from the clipboard'), { type: 'translateText', text: 'from the clipboard' });

  // Rejections: bad parameters, unknown functions, malformed messages.
  assert.deepEqual(await run("return __PARLAVISTA__.engine.categoryLabel({})"),
    { error: 'missing parameter "id"' });
  assert.deepEqual(await run("return window.webkit.messageHandlers.parlavista.postMessage('{oops').then(JSON.parse)"),
    { value: { id: null, ok: false, error: 'malformed bridge message' } });
  assert.deepEqual(await run("return window.webkit.messageHandlers.parlavista.postMessage(JSON.stringify({ id: 7, method: 'engine.nothing' })).then(JSON.parse)"),
    { value: { id: 7, ok: false, error: 'unknown method "engine.nothing"' } });

  // Window operations: size and position in logical pixels, position back in physical ones.
  const geometry = await run(`
    const w = __PARLAVISTA__.window.getCurrentWindow();
    const { LogicalSize, LogicalPosition } = __PARLAVISTA__.window;
    await w.setSize(new LogicalSize(520.4, 600));
    await w.setPosition(new LogicalPosition(40, 30));
    await new Promise((r) => setTimeout(r, 300));
    const scale = await w.scaleFactor();
    const position = (await w.outerPosition()).toLogical(scale);
    return [window.innerWidth, window.innerHeight, position.x, position.y, scale];`);
  assert.deepEqual(geometry, { value: [520, 600, 40, 30, 1] });

  // Assets: unknown paths, whatever the method, answer the page markup.
  const assets = await run(`
    const text = async (path, init) => { const r = await fetch(path, init); return [r.status, (await r.text()).slice(0, 15)]; };
    return [await text('/api/translate', { method: 'POST', body: '{}' }), await text('/api/dictionary'),
            (await fetch('/icon.png')).headers.get('content-type')];`);
  assert.deepEqual(assets, { value: [[200, '<!doctype html>'], [200, '<!doctype html>'], 'image/png'] });

  // Navigation to another origin is refused: the page stays.
  await run("location.href = 'https://example.invalid/'; await new Promise((r) => setTimeout(r, 300));");
  assert.deepEqual(await run('return [location.href, typeof __PARLAVISTA__]'), { value: ['parlavista://app/', 'object'] });
  // Closing the window ends the program at once, even while an engine call waits
  // on a machine-translation answer whose body keeps coming: that request would
  // only end at the client's overall deadline (head 4.5 s + body 3 s after it
  // was sent), so a program that waited for it would still be there well after.
  // The program is this session's own (the driver's child): other tests may run
  // the same program meanwhile.
  const program = execFileSync('ps', ['-o', 'pid=,args=', '--ppid', String(session.driverPid)], { encoding: 'utf8' })
    .split('\n').map((line) => line.trim().split(/\s+/)).find(([, command]) => command === binary)?.[0];
  assert.ok(program, 'the program of this session was not found');
  const running = () => {
    try {
      // Gone, or a zombie left for the driver to reap.
      const stat = readFileSync(`/proc/${program}/stat`, 'utf8');
      return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
    } catch {
      return false;
    }
  };
  trickle = true;
  const asked = requests.length;
  await run("__PARLAVISTA__.engine.requestMachineTranslation({ text: 'encore', source: 'fr', target: 'en' }); return 'sent'");
  for (let i = 0; requests.length === asked; i++) {
    assert.ok(i < 400, 'the request never reached the endpoint');
    await new Promise((r) => setTimeout(r, 50));
  }
  const sent = Date.now();
  await run('__PARLAVISTA__.window.getCurrentWindow().close()').catch(() => {});
  while (running() && Date.now() - sent < 6000) await new Promise((r) => setTimeout(r, 50));
  assert.ok(!running(), `the program is still running ${Date.now() - sent} ms after the request, its window closed`);
  trace(`the program ended ${Date.now() - sent} ms after the request was sent`);
  console.log('webdriver: ok');
} finally {
  await session?.close();
  endpoint.close();
}

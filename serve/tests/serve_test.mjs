// parlavista-cli serve over real HTTP: each refusal the server owes a page
// that is not the player's (wrong Host, foreign Origin, missing or wrong
// token, a token in a cookie, too large a body, bad JSON), the answers of
// the calls it lets through (the same JSON as the CLI's own subcommands and
// the desktop bridge's error messages), the settings file shared with the
// desktop program, and a clean stop on SIGTERM (Ctrl+C on Windows) with a
// call still waiting.
//   node serve_test.mjs PARLAVISTA_CLI   (a Windows build's .exe runs under wine)
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startMtEndpoint } from '../../tests/stand-ins/mt_endpoint.mjs';
import { runCli, startServe } from './serve_process.mjs';

const cli = process.argv[2];
let failures = 0;
function check(ok, what, detail = '') {
  if (ok) console.log(`ok   ${what}`);
  else {
    failures++;
    console.log(`FAIL ${what} ${detail}`);
  }
}

// One request with exactly these headers (node's fetch would not let a test
// set Host or Cookie).
function send(port, { method = 'GET', path = '/', headers = {}, body }) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, method, path, headers, setHost: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
        text: Buffer.concat(chunks).toString('utf8') }));
    });
    req.on('error', reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}

const endpoint = await startMtEndpoint(({ q }) => (q.includes('lent') ? { trickle: true } : { text: `EN(${q})`, detected: 'fr' }));
const configDir = mkdtempSync(join(tmpdir(), 'parlavista-serve-'));
const served = await startServe(cli, { configDir, endpoint: endpoint.url });
const { port, token } = served;
const host = `127.0.0.1:${port}`;
const api = (name, body, extra = {}) => ({
  method: 'POST', path: `/api/engine/${name}`, body: JSON.stringify(body),
  headers: { Host: host, 'Content-Type': 'application/json', 'X-Parlavista-Token': token, ...extra },
});

try {
  // --- refusals: [what, request, expected status, text the error holds] -----
  const detect = (extra) => api('detectSourceLanguage', { text: 'salut tout le monde' }, extra);
  const withoutToken = detect();
  delete withoutToken.headers['X-Parlavista-Token'];
  const refusals = [
    ['page from a foreign Host', { headers: { Host: `evil.example:${port}` } }, 421, 'answers only to'],
    ['page for another port', { headers: { Host: `127.0.0.1:${port + 1}` } }, 421, 'answers only to'],
    ['page without Host', { headers: {} }, 421, 'answers only to'],
    ['API call for a rebound name', detect({ Host: `attacker.example:${port}` }), 421, 'answers only to'],
    ['API call for a bare Host', detect({ Host: '127.0.0.1' }), 421, 'answers only to'],
    ['API call without token', withoutToken, 403, 'token'],
    ['API call with a wrong token', detect({ 'X-Parlavista-Token': token.replace(/./, (c) => (c === 'a' ? 'b' : 'a')) }), 403, 'token'],
    ['API call with a longer token', detect({ 'X-Parlavista-Token': `${token}0` }), 403, 'token'],
    ['API call with the token as a cookie', { ...withoutToken, headers: { ...withoutToken.headers, Cookie: `token=${token}; X-Parlavista-Token=${token}` } }, 403, 'token'],
    ['API call from a foreign Origin', detect({ Origin: 'http://evil.example' }), 403, 'another page'],
    ['API call from a look-alike Origin', detect({ Origin: `http://127.0.0.1:${port}.evil.example` }), 403, 'another page'],
    ['API call from an https Origin', detect({ Origin: `https://127.0.0.1:${port}` }), 403, 'another page'],
    ['API call from an opaque Origin', detect({ Origin: 'null' }), 403, 'another page'],
    ['CORS preflight from a foreign Origin', { method: 'OPTIONS', path: '/api/engine/detectSourceLanguage',
      headers: { Host: host, Origin: 'http://evil.example', 'Access-Control-Request-Method': 'POST',
        'Access-Control-Request-Headers': 'x-parlavista-token' } }, 403, 'another page'],
    ['body over 1 MiB', api('detectSourceLanguage', { text: 'a'.repeat(1 << 20) }), 413, 'too large'],
    ['bad JSON', { ...detect(), body: '{"text": "salut"' }, 400, 'not JSON'],
    ['JSON that is no object', { ...detect(), body: '["salut"]' }, 400, 'JSON object'],
    ['unknown engine function', api('readFile', { path: '/etc/passwd' }), 404, 'unknown method "engine.readFile"'],
    ['host events, absent in a browser', { ...api('x', {}), path: '/api/host/nextEvent' }, 404, 'unknown method "host.nextEvent"'],
    ['window operation, absent in a browser', { ...api('x', {}), path: '/api/window/minimize' }, 404, ''],
    ['a bad parameter, as the desktop bridge says it', api('lexiconCounts', { language: 'xx' }), 422, 'unknown language "xx"'],
    ['a missing parameter, as the desktop bridge says it', api('normalizeChat', {}), 422, 'missing parameter "text"'],
  ];
  for (const [what, req, status, text] of refusals) {
    const answer = await send(port, req);
    let error = '';
    try {
      error = JSON.parse(answer.text).error ?? '';
    } catch {
      error = `<not JSON: ${answer.text.slice(0, 80)}>`;
    }
    check(answer.status === status && error.includes(text), `refused: ${what} (${status})`,
      `got ${answer.status} ${JSON.stringify(error)}`);
  }

  // --- calls let through --------------------------------------------------------
  const page = await send(port, { headers: { Host: host } });
  check(page.status === 200 && page.text.includes('<div id="root">'), 'the page on GET /', `${page.status}`);
  const viaLocalhost = await send(port, { headers: { Host: `localhost:${port}` } });
  check(viaLocalhost.status === 200, 'the page on Host localhost:<port>', `${viaLocalhost.status}`);

  const sameOrigin = await send(port, detect({ Origin: `http://localhost:${port}` }));
  const cliDetect = (await runCli(cli, ['detect', 'salut tout le monde'])).trim();
  check(sameOrigin.status === 200 && sameOrigin.text === cliDetect, 'detectSourceLanguage answers as `parlavista-cli detect`',
    `${sameOrigin.status} ${sameOrigin.text} vs ${cliDetect}`);
  const search = await send(port, api('lexiconSearch', { query: 'bouftou', target: 'es', language: 'fr', limit: 5 }));
  const cliSearch = (await runCli(cli, ['lexicon', 'search', '--target', 'es', '--lang', 'fr', '--limit', '5', 'bouftou'])).trim();
  check(search.status === 200 && search.text === cliSearch, 'lexiconSearch answers as `parlavista-cli lexicon search`');
  const translated = await send(port, api('translateChatLine', { text: 'salut tout le monde', source: 'fr', target: 'en', useLexicon: true }));
  check(translated.status === 200 && JSON.parse(translated.text).startsWith('EN('),
    'translateChatLine goes to the endpoint set by PARLAVISTA_MT_ENDPOINT', translated.text);
  const emptyBody = await send(port, { ...api('loadLexicon', {}), body: undefined });
  check(emptyBody.status === 200 && JSON.parse(emptyBody.text).total > 0, 'an empty body reads as no parameters');

  // --- settings: the desktop program's file, the endpoint checked as there --------------
  const { settingsFile, namedSettingsFile } = served;
  const write = (changes) => send(port, { ...api('x', {}), path: '/api/host/writeSettings', body: JSON.stringify({ changes }) });
  for (const bad of ['ftp://example.org', 'javascript:alert(1)', 'file:///etc/passwd', 'http://user:pw@example.org']) {
    const answer = await write({ mtEndpoint: bad });
    check(answer.status === 422, `refused: endpoint setting ${bad}`, `${answer.status} ${answer.text}`);
  }
  let fileBefore = null;
  try {
    fileBefore = readFileSync(settingsFile, 'utf8');
  } catch {}
  check(fileBefore === null, 'refused endpoints leave no settings file');
  const saved = await write({ textSize: 120, mtEndpoint: 'http://127.0.0.1:9/' });
  const savedFile = JSON.parse(readFileSync(settingsFile, 'utf8'));
  check(saved.status === 200 && savedFile.textSize === 120 && JSON.parse(saved.text).file === namedSettingsFile,
    'writeSettings saves into the desktop program\'s settings file', saved.text);
  const read = await send(port, { ...api('x', {}), path: '/api/host/readSettings' });
  check(JSON.parse(read.text).settings.textSize === 120, 'readSettings reads it back');

  // --- nothing a browser would take as CORS permission -----------------------------
  check(![page, sameOrigin, search, saved].some((a) => Object.keys(a.headers).some((h) => h.startsWith('access-control-'))),
    'no Access-Control-* header on any answer');
  check(!Object.keys(page.headers).includes('set-cookie'), 'no cookie set');

  // --- --open: the printed address handed to the system's opener ---------------------
  // (xdg-open on Linux; on Windows the shell's handler of web addresses, which
  // wine passes on to xdg-open), here a stand-in that notes what it was given.
  const opener = mkdtempSync(join(tmpdir(), 'parlavista-open-'));
  const opened = join(opener, 'opened.txt');
  writeFileSync(join(opener, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$*" >>'${opened}'\n`, { mode: 0o755 });
  const withOpen = await startServe(cli, { configDir, args: ['--open'], env: { PATH: `${opener}:${process.env.PATH}` } });
  let openedText = '';
  for (let waited = 0; waited < 20000 && !openedText.includes('\n'); waited += 200) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    try {
      openedText = readFileSync(opened, 'utf8');
    } catch {}
  }
  await withOpen.stop();
  rmSync(opener, { recursive: true, force: true });
  check(openedText === `${withOpen.url}\n`, '--open hands the printed address, token included, to the browser',
    JSON.stringify(openedText));

  // --- a clean stop with a call in flight --------------------------------------------
  await write({ mtEndpoint: '' });
  const waiting = send(port, api('translateChatLine', { text: 'lent', source: 'fr', target: 'en', useLexicon: true }))
    .catch((error) => ({ status: `error ${error.code}` }));
  await new Promise((resolve) => setTimeout(resolve, 500));
  const started = Date.now();
  const { code, signal } = await served.stop();
  const answer = await waiting;
  check(code === 0 && signal === null, `${served.stopSignal} ends serve with status 0`, `${code} ${signal}`);
  check(Date.now() - started < 5000, 'it stops within 5 s', `${Date.now() - started} ms`);
  check(answer.status === 503 || answer.status === 200, 'the call in flight is answered (503 or its result)', `${answer.status}`);
} finally {
  await served.stop();
  endpoint.close?.();
  rmSync(configDir, { recursive: true, force: true });
}
if (failures) {
  console.log(`${failures} check(s) failed; serve said: ${served.output().stderr}`);
  process.exit(1);
}
process.exit(0);

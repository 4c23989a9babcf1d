// The page's processes end under a running overlay, as a crash, a kill or
// the out-of-memory killer ends them, and the player goes on: after each end,
// Alt+Shift+T hands a copied line to the page, which translates it through
// the bridge (the engine's calls, the machine-translation stand-in) and puts
// the result on the clipboard, within 5 s of the end. The window stays where
// it was, at its size.
//   - The web process: the host loads the page again (one line on standard
//     error says why), the page starts afresh.
//   - The network process: WebKit starts a new one when something needs it;
//     the page, which loads only from the program's own origin (served by the
//     program itself), goes on as it was, with what the player typed.
//   node page_recovery_test.mjs PATH/TO/parlavista   (needs DISPLAY and a window manager)
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import { searchWindows } from '../../tests/e2e/x_windows.mjs';
import { startMtEndpoint } from '../../tests/stand-ins/mt_endpoint.mjs';

const [binary] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const children = (pid) => execFileSync('ps', ['-o', 'pid=,args=', '--ppid', String(pid)], { encoding: 'utf8' })
  .split('\n').map((line) => line.trim().split(/\s+/)).filter(([child]) => child)
  .map(([child, command]) => ({ pid: Number(child), command }));
const xdotool = (...words) => execFileSync('xdotool', words.map(String), { encoding: 'utf8' }).trim();
const setSelection = (selection, text) =>
  execFileSync('xclip', ['-selection', selection], { input: text, stdio: ['pipe', 'ignore', 'ignore'] });
const clipboard = () => {
  try {
    return execFileSync('xclip', ['-o', '-selection', 'clipboard'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch {
    return '';
  }
};
async function until(condition, what, ms = 5000) {
  const start = Date.now();
  while (!condition()) {
    assert.ok(Date.now() - start < ms, `${what} (after ${ms} ms)`);
    await sleep(50);
  }
  return Date.now() - start;
}

const endpoint = await startMtEndpoint(({ q }) => `EN:${q}`);
process.env.PARLAVISTA_MT_ENDPOINT = endpoint.url;
// French to English, copied at once.
mkdirSync(`${process.env.XDG_CONFIG_HOME}/parlavista`, { recursive: true });
writeFileSync(`${process.env.XDG_CONFIG_HOME}/parlavista/settings.json`, JSON.stringify({
  remember: true, panel: { source: 'fr', target: 'en', autoCopy: true, lexiconMode: false, recent: [] },
}));

let stderr = '';
const program = spawn(binary, [], { stdio: ['ignore', 'ignore', 'pipe'] });
program.stderr.on('data', (data) => { stderr += data; });
try {
  let window;
  await until(() => (window = searchWindows('--onlyvisible', '--name', '^Parlavista \\(Always-On-Top\\)$')[0]), 'no window');
  const processOf = (suffix) => children(program.pid).find(({ command }) => command.endsWith(suffix))?.pid;
  const geometry = () => xdotool('getwindowgeometry', window).split('\n').slice(1).join(' ').replace(/\s+\(screen.*\)/, '').replace(/\s+/g, ' ').trim();
  xdotool('windowmove', window, 70, 60, 'windowsize', window, 480, 430);
  await until(() => geometry() === 'Position: 70,60 Geometry: 480x430', `not moved: ${geometry()}`);
  const placed = geometry();

  // The line goes through the page and lands on the clipboard.
  let serial = 0;
  const translated = async (what, ms) => {
    const line = `salut ${++serial}`;
    setSelection('clipboard', 'nothing yet');
    setSelection('primary', line);
    xdotool('key', 'alt+shift+t');
    return until(() => clipboard().includes(`EN:${line}`), `${what}: "${line}" was not translated: "${clipboard()}"`, ms);
  };
  await translated('before any end', 20000);

  // The network process first: the page keeps what the player typed.
  const network = processOf('WebKitNetworkProcess');
  assert.ok(network, 'no network process');
  xdotool('key', 'ctrl+a');
  xdotool('type', '--delay', 20, 'bonjour');
  process.kill(network, 'SIGKILL');
  const networkEnded = Date.now();
  setSelection('clipboard', 'nothing yet');
  xdotool('key', 'Return');
  await until(() => clipboard().includes('EN:bonjour'), `the typed line was not translated: "${clipboard()}"`);
  await translated('after the network process ended', 5000 - (Date.now() - networkEnded));
  console.log(`network process ended: the page answered after ${Date.now() - networkEnded} ms`);
  assert.equal(stderr, '', 'the page was loaded again');

  // Then the web process.
  const web = processOf('WebKitWebProcess');
  assert.ok(web, 'no web process');
  process.kill(web, 'SIGKILL');
  const webEnded = Date.now();
  // A line handed over before the host heard of the end would go to the ended page.
  await until(() => stderr.includes('\n'), 'no line on standard error');
  assert.equal(stderr, "parlavista: the page's web process ended (it crashed); loading the page again\n");
  await translated('after the web process ended', 5000 - (Date.now() - webEnded));
  console.log(`web process ended: the page answered after ${Date.now() - webEnded} ms`);
  const again = processOf('WebKitWebProcess');
  assert.ok(again && again !== web, 'no new web process');
  assert.ok(processOf('WebKitNetworkProcess'), 'no new network process');
  assert.equal(geometry(), placed, 'the window moved');
  assert.equal(program.exitCode, null, 'the program ended');
  console.log('page_recovery: ok');
} finally {
  program.kill();
  endpoint.close();
}

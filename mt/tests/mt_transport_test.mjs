// The platform's HTTP transport (libcurl on Linux, WinHTTP on Windows) against
// the endpoint stand-in on 127.0.0.1: an answer, a failure status, a closed
// port, each deadline, the body bound and a shutdown. The Windows probe runs
// under its emulator (wine); the stand-in always runs here.
// Usage: node mt_transport_test.mjs [EMULATOR...] mt-transport-probe
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { startMtEndpoint } from '../../tests/stand-ins/mt_endpoint.mjs';

const [command, ...prefix] = process.argv.slice(2);
const kMaxBody = 2 * 1024 * 1024;

const server = await startMtEndpoint(({ q }) => {
  switch (q) {
    case 'busy': return { status: 503 };
    case 'late': return { text: 'late', delayMs: 2500 };
    case 'trickle': return { trickle: true };
    case 'huge': return { contentType: 'application/json', body: 'x'.repeat(kMaxBody + 1) };
    case 'full': return { contentType: 'application/json', body: 'x'.repeat(kMaxBody) };
    default: return { text: `<${q}>`, detected: 'fr' };
  }
});

// A port that was open a moment ago and is closed now.
const closedPort = await new Promise((ok) => {
  const probe = createServer();
  probe.listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => ok(port));
  });
});

function run(url, limits, stopAfterMs) {
  const args = [...prefix, url, ...limits.map(String)];
  if (stopAfterMs !== undefined) args.push(String(stopAfterMs));
  const started = Date.now();
  return new Promise((ok) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (err += d));
    child.on('close', (code) => ok({ code, out: out.replace(/\r/g, '').trimEnd(), err, ms: Date.now() - started }));
  });
}

const target = (q) => `/translate_a/single?client=gtx&sl=fr&tl=en&dt=t&q=${q}`;
const url = (q) => server.url + target(q);
// Head, body (after the head deadline), low-speed bytes and window.
const limits = [600, 700, 10, 400];

const cases = [
  { name: 'answer', url: url('ok'), expect: `status 200 39 [[["<ok>","ok",null,null,1]],null,"fr"]` },
  // Sent exactly as given: nothing re-encoded, nothing decoded.
  {
    name: 'target sent as it is',
    url: url("%C3%A7a%20va!'()*~%2F"),
    expect: /^status 200 /,
    sent: target("%C3%A7a%20va!'()*~%2F"),
  },
  { name: 'failure status', url: url('busy'), expect: 'status 503 0' },
  { name: 'closed port', url: `http://127.0.0.1:${closedPort}${target('x')}`, expect: "failure network network: Couldn't connect to server" },
  { name: 'late head', url: url('late'), expect: 'failure time-out time-out after 600 ms', atLeast: 550 },
  // Enough bytes every 250 ms never to stall: the overall deadline ends it.
  { name: 'endless body', url: url('trickle'), expect: 'failure time-out time-out after 1300 ms', atLeast: 1250 },
  {
    name: 'stalled body',
    url: url('trickle'),
    limits: [600, 3000, 4096, 400],
    expect: 'failure time-out time-out: the answer stalled (fewer than 4096 bytes in 400 ms)',
  },
  { name: 'body at the bound', url: url('full'), expect: new RegExp(`^status 200 ${kMaxBody} x+$`) },
  { name: 'body over the bound', url: url('huge'), expect: `failure answer-too-large answer too large (over ${kMaxBody} bytes)` },
  {
    name: 'shutdown',
    url: url('late'),
    stopAfterMs: 300,
    limits: [5000, 1000, 10, 400],
    expect: 'failure cancelled cancelled: the client is shutting down',
    atLeast: 250,
  },
];

let failed = 0;
try {
  for (const c of cases) {
    const before = server.urls.length;
    const r = await run(c.url, c.limits ?? limits, c.stopAfterMs);
    try {
      assert.equal(r.code, 0, r.err);
      if (c.expect instanceof RegExp) assert.match(r.out, c.expect);
      else assert.equal(r.out, c.expect);
      if (c.sent) assert.deepEqual(server.urls.slice(before), [c.sent]);
      // Only a lower bound: the probe's start-up (under wine, a second or
      // more) comes on top.
      if (c.atLeast) assert.ok(r.ms >= c.atLeast, `ended after ${r.ms} ms`);
      console.log(`ok   ${c.name} (${r.ms} ms)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${c.name}: ${e.message}`);
    }
  }
} finally {
  server.close();
}
process.exit(failed ? 1 : 0);

// The page side of the host bridge (bridge.js) over a transport, and the
// WebKitGTK transport (linux/webkit_transport.js), run in node against fake
// platforms: replies are matched by id, failures become rejections, and the
// page-facing API `window.__PARLAVISTA__` keeps its shape whatever carries the
// messages.
//   node --test bridge_script_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const src = join(dirname(fileURLToPath(import.meta.url)), '..', 'src');
const bridgeScript = readFileSync(join(src, 'bridge.js'), 'utf8');
const webkitTransportScript = readFileSync(join(src, 'linux', 'webkit_transport.js'), 'utf8');

// Runs the bridge the way the host injects it: bridge.js called with a
// transport expression and the engine function names.
function inject(window, transportExpression, names = ['normalizeChat', 'lexiconSearch']) {
  window.window = window;
  vm.runInNewContext(`${bridgeScript}(\n${transportExpression},\n${JSON.stringify(names)});\n`, window);
  return window.__PARLAVISTA__;
}

// Values made in the page's realm, compared by their JSON shape.
const plain = (value) => JSON.parse(JSON.stringify(value));

// A transport whose messages the test answers by hand.
function manualTransport() {
  const sent = [];
  let receive = null;
  return {
    sent,
    reply: (message) => receive(typeof message === 'string' ? message : JSON.stringify(message)),
    transport: { send: (text) => { sent.push(JSON.parse(text)); }, onMessage: (callback) => { receive = callback; } },
  };
}

test('replies settle the call that carries their id, in any order', async () => {
  const fake = manualTransport();
  const window = { transport: fake.transport };
  const api = inject(window, 'transport');
  const first = api.engine.normalizeChat({ text: 'slt' });
  const second = api.engine.lexiconSearch({ query: 'bouftou' });
  assert.deepEqual(fake.sent, [
    { id: 1, method: 'engine.normalizeChat', params: { text: 'slt' } },
    { id: 2, method: 'engine.lexiconSearch', params: { query: 'bouftou' } },
  ]);
  fake.reply({ id: 2, ok: true, result: { total: 3 } });
  fake.reply({ id: 1, ok: true, result: { normalized: 'salut', detectedLanguage: 'fr' } });
  assert.deepEqual(plain(await first), { normalized: 'salut', detectedLanguage: 'fr' });
  assert.deepEqual(plain(await second), { total: 3 });
});

test('an error reply rejects with its message; unreadable or unknown replies are ignored', async () => {
  const fake = manualTransport();
  const api = inject({ transport: fake.transport }, 'transport');
  const call = api.engine.normalizeChat({});
  fake.reply('{oops');
  fake.reply({ id: 99, ok: true, result: 1 });
  fake.reply({ id: null, ok: false, error: 'malformed bridge message' });
  fake.reply({ id: 1, ok: false, error: 'missing parameter "text"' });
  await assert.rejects(call, { message: 'missing parameter "text"' });
  // A settled id is forgotten: a second reply for it changes nothing.
  fake.reply({ id: 1, ok: true, result: 'late' });
  const next = api.engine.normalizeChat({ text: 'x' });
  fake.reply({ id: 2, ok: true, result: 'ok' });
  assert.equal(await next, 'ok');
});

test('a transport that fails to send rejects the call', async () => {
  const rejecting = "({ send: () => Promise.reject(new Error('handler refused')), onMessage: () => {} })";
  const throwing = "({ send: () => { throw new Error('no channel'); }, onMessage: () => {} })";
  const failing = "({ send: () => Promise.reject('gone'), onMessage: () => {} })";
  await assert.rejects(inject({}, rejecting).engine.normalizeChat({}), { message: 'handler refused' });
  await assert.rejects(inject({}, throwing).engine.normalizeChat({}), { message: 'no channel' });
  await assert.rejects(inject({}, failing).engine.normalizeChat({}), { message: 'gone' });
});

test('window operations keep the page-facing API: logical sizes out, physical position back', async () => {
  const fake = manualTransport();
  const api = inject({ transport: fake.transport }, 'transport');
  const appWindow = api.window.getCurrentWindow();
  assert.equal(appWindow.label, 'main');
  const resized = appWindow.setSize(new api.window.LogicalSize(520, 600));
  fake.reply({ id: 1, ok: true, result: null });
  assert.equal(await resized, undefined);
  const position = appWindow.outerPosition();
  fake.reply({ id: 2, ok: true, result: { x: 80, y: 60 } });
  const physical = await position;
  assert.deepEqual([physical.type, physical.x, physical.y], ['Physical', 80, 60]);
  const logical = physical.toLogical(2);
  assert.deepEqual([logical.type, logical.x, logical.y], ['Logical', 40, 30]);
  assert.deepEqual(plain(fake.sent.map((m) => [m.method, m.params])), [
    ['window.setSize', { width: 520, height: 600 }],
    ['window.outerPosition', {}],
  ]);
  assert.deepEqual(plain(Object.keys(api.engine)), ['normalizeChat', 'lexiconSearch']);
  assert.ok(Object.isFrozen(api) && Object.isFrozen(api.engine) && Object.isFrozen(appWindow));
});

test('without a transport, or injected twice, the bridge stays as it is', () => {
  const window = {};
  assert.equal(inject(window, 'null'), undefined);
  const fake = manualTransport();
  const withTransport = { transport: fake.transport };
  const api = inject(withTransport, 'transport');
  assert.equal(inject(withTransport, 'transport'), api);
});

test('the WebKitGTK transport carries messages through the script message handler and its reply', async () => {
  const posted = [];
  const window = {
    webkit: {
      messageHandlers: {
        parlavista: {
          postMessage(text) {
            const message = JSON.parse(text);
            posted.push(message);
            if (message.method === 'engine.refused') return Promise.reject(new Error('the host bridge serves only the program\'s page'));
            return Promise.resolve(JSON.stringify({ id: message.id, ok: true, result: message.params.text.toUpperCase() }));
          },
        },
      },
    },
  };
  const api = inject(window, webkitTransportScript, ['normalizeChat', 'refused']);
  assert.equal(await api.engine.normalizeChat({ text: 'salut' }), 'SALUT');
  await assert.rejects(api.engine.refused({ text: 'x' }), /only the program's page/);
  assert.deepEqual(posted.map((m) => m.id), [1, 2]);
  // No message handler (another page): no transport, no bridge.
  assert.equal(inject({}, webkitTransportScript), undefined);
});

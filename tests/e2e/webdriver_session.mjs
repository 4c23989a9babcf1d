// A WebDriver session on the real program through WebKit's WebDriver, shared
// by the end-to-end tests: starts WebKitWebDriver on a free port, opens a
// session that launches `binary --automation`, and hands out `call` for the
// session's commands and `close` to end both.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function freePort() {
  return new Promise((resolve) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// `call(method, path, body)` for a WebDriver server at `base`: sends one
// command and gives its value, throwing on an error status.
export function webDriverCaller(base, timeoutMs) {
  return async function call(method, path, body) {
    const response = await fetch(base + path, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
}

// Returns { call, path, driverPid, close }: `call(method, path, body)` sends
// one WebDriver command and gives its value (throwing on an error status);
// `path` is the session's prefix ("/session/<id>"); `driverPid` is the
// driver's process, whose child is the program of this session (other tests
// may run the same program at the same time); `close()` deletes the session
// and stops the driver. The driver is stopped when the session cannot be opened.
export async function openSession(binary) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: ['ignore', 'inherit', 'inherit'] });
  const base = `http://127.0.0.1:${port}`;

  const call = webDriverCaller(base, 20000);

  try {
    for (let i = 0; ; i++) {
      try {
        await fetch(`${base}/status`);
        break;
      } catch (error) {
        if (i > 100) throw error;
        await sleep(50);
      }
    }
    const { sessionId } = await call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
    });
    const path = `/session/${sessionId}`;
    return {
      call,
      path,
      driverPid: driver.pid,
      async close() {
        await call('DELETE', path).catch(() => {});
        driver.kill();
      },
    };
  } catch (error) {
    driver.kill();
    throw error;
  }
}

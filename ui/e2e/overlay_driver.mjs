// Drives the overlay in its real window as a player would: the X pointer and
// keyboard through xdotool (presses held about 100 ms), the X clipboard through
// xclip, and WebDriver only to read the page and save screenshots.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { openSession } from '../../tests/e2e/webdriver_session.mjs';
import { searchWindows } from '../../tests/e2e/x_windows.mjs';

export { searchWindows };

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const trace = process.env.TRACE ? (line) => console.error(`[${new Date().toISOString()}] ${line}`) : () => {};

export const xdotool = (...args) => execFileSync('xdotool', args.map(String), { encoding: 'utf8' }).trim();

export function clipboard() {
  try {
    return execFileSync('xclip', ['-o', '-selection', 'clipboard'], { encoding: 'utf8', timeout: 2000 });
  } catch {
    return null;
  }
}

// xclip stays behind to serve the selection: its output is not waited for.
export function setClipboard(text) {
  execFileSync('xclip', ['-i', '-selection', 'clipboard'], { input: text, timeout: 2000, stdio: ['pipe', 'ignore', 'ignore'] });
}

export async function until(what, condition, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(25);
  }
}

/**
 * A stand-in for the machine-translation endpoint on this machine. `mode` is
 * "up" (answers after `delayMs`, turning "mon ami" into "my friend" and "merci"
 * into "thanks") or "down" (drops the connection); it can be changed while running.
 */
// Waits for the end of a translation the page is running, and gives every
// text the output showed on the way (the offline draft, then the final one).
// `run(script)` runs a script in the page. The output and the busy state are
// read together: read apart, the final text could land between the two reads
// and be missed.
export async function translationOutputs(run) {
  const outputs = [];
  const state = () => run(`return [document.querySelector('.output-text')?.textContent ?? '',
                                   document.querySelector('.translate-button').textContent === 'Translating...']`);
  await until('the end of the translation', async () => {
    const [text, busy] = await state();
    if (text && text !== outputs.at(-1)) outputs.push(text);
    return text && !busy;
  });
  return outputs;
}

export async function startEndpoint({ mode = 'up', delayMs = 0 } = {}) {
  // `asked` keeps each request's languages too: {q, sl, tl}.
  const state = { mode, delayMs, requests: [], asked: [] };
  const server = createServer((request, response) => {
    const query = new URL(request.url, 'http://localhost').searchParams;
    state.requests.push(query.get('q'));
    state.asked.push({ q: query.get('q'), sl: query.get('sl'), tl: query.get('tl') });
    if (state.mode === 'down') {
      request.socket.destroy();
      return;
    }
    setTimeout(() => {
      response.setHeader('Content-Type', 'application/json');
      const text = query.get('q').replace(/mon ami/gi, 'my friend').replace(/merci/gi, 'thanks');
      response.end(JSON.stringify([[[text, query.get('q'), null, null, 1]], null, query.get('sl')]));
    }, state.delayMs);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  state.url = `http://127.0.0.1:${server.address().port}`;
  state.close = () => new Promise((resolve) => server.close(resolve));
  return state;
}

/** Opens the overlay (with the endpoint given) and returns the means to drive it. */
export async function openOverlay(binary, screenshotDir, { endpoint } = {}) {
  if (endpoint) process.env.PARLAVISTA_MT_ENDPOINT = endpoint;
  const session = await openSession(binary);
  const { call, path: s } = session;
  const run = (body, ...args) => {
    trace(body.trim().split('\n')[0]);
    return call('POST', `${s}/execute/sync`, { script: body, args });
  };
  await until('the translator', () => run("return !!document.querySelector('textarea')"), 20000);
  // The page can be ready a moment before the window manager shows its window.
  const windowId = await until('the window on screen', () =>
    searchWindows('--onlyvisible', '--name', '^Parlavista \\(Always-On-Top\\)$')[0]);

  const overlay = {
    run,
    windowId,
    close: () => session.close(),
    geometry() {
      const text = xdotool('getwindowgeometry', windowId);
      const [, x, y] = /Position: (-?\d+),(-?\d+)/.exec(text);
      const [, w, h] = /Geometry: (\d+)x(\d+)/.exec(text);
      return { x: +x, y: +y, w: +w, h: +h };
    },
    /** Screen position of a point of an element (fractions of its box; the centre by default). */
    async at(css, fx = 0.5, fy = 0.5) {
      const rect = await run(`const r = document.querySelector(arguments[0])?.getBoundingClientRect();
        return r ? [r.left, r.top, r.width, r.height] : null;`, css);
      if (!rect) throw new Error(`no element ${css}`);
      const { x, y } = overlay.geometry();
      return [Math.round(x + rect[0] + rect[2] * fx), Math.round(y + rect[1] + rect[3] * fy)];
    },
    /** A press held about 100 ms, as a hand gives it. */
    async click([x, y], button = 1) {
      xdotool('mousemove', x, y);
      await sleep(60);
      xdotool('mousedown', button);
      await sleep(100);
      xdotool('mouseup', button);
      await sleep(60);
    },
    async clickOn(css, button = 1) {
      await overlay.click(await overlay.at(css), button);
    },
    async key(...keys) {
      for (const key of keys) {
        xdotool('key', '--clearmodifiers', key);
        await sleep(40);
      }
    },
    async type(text) {
      xdotool('type', '--delay', 30, text);
      await sleep(60);
    },
    async screenshot(name) {
      mkdirSync(screenshotDir, { recursive: true });
      // The driver answers after the page's next painted frame; an idle page
      // (no caret blinking) paints none, so one corner pixel is kept changing
      // (invisibly) for a moment.
      await run(`const dot = document.createElement('div');
        dot.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:99';
        document.body.append(dot);
        const end = Date.now() + 3000;
        (function tick(on) {
          dot.style.background = on ? 'rgba(0,0,0,0.02)' : 'rgba(0,0,0,0.01)';
          if (Date.now() < end) requestAnimationFrame(() => tick(!on)); else dot.remove();
        })(true);`);
      const png = Buffer.from(await call('GET', `${s}/screenshot`), 'base64');
      writeFileSync(`${screenshotDir}/${name}.png`, png);
    },
    /** Resizes the window (the window manager's own request) and waits for the page to follow. */
    async resize(w, h) {
      xdotool('windowsize', windowId, w, h);
      await until(`the page at ${w} x ${h}`, async () =>
        (await run('return [window.innerWidth, window.innerHeight]')).join('x') === `${w}x${h}`);
      await sleep(150);
    },
    focused: () => run(`const e = document.activeElement;
      return e ? (e.className || e.tagName).toString() : null`),
  };
  return overlay;
}

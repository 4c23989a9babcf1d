// Every test starts with a clipboard that accepts writes and a rescue service
// that answers with the page markup, as the desktop host does.
import { cleanup } from '@testing-library/preact';
import { afterAll, afterEach, beforeEach, vi } from 'vitest';

beforeEach(() => {
  Object.defineProperty(navigator, 'clipboard', {
    value: { writeText: vi.fn(async () => {}) },
    configurable: true,
  });
  vi.stubGlobal('fetch', vi.fn(async () => new Response('<!doctype html><html></html>', { status: 200 })));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  delete (globalThis as { __PARLAVISTA__?: unknown }).__PARLAVISTA__;
});

// Preact schedules its after-paint work on a 100 ms timer beside an animation
// frame; a timer still pending when the file ends would fire after the DOM
// globals are gone. Let it fire while they still exist.
afterAll(async () => {
  await new Promise((resolve) => setTimeout(resolve, 150));
});

// A stand-in for the host bridge object: records window operations.
import { vi } from 'vitest';

export function installFakeHost(options: { position?: { x: number; y: number }; scale?: number } = {}) {
  const calls: string[] = [];
  class LogicalSize { constructor(public width: number, public height: number) {} }
  class LogicalPosition { constructor(public x: number, public y: number) {} }
  const position = options.position ?? { x: 100, y: 50 };
  const scale = options.scale ?? 1;
  const appWindow = {
    minimize: vi.fn(async () => { calls.push('minimize'); }),
    close: vi.fn(async () => { calls.push('close'); }),
    setSize: vi.fn(async (size: LogicalSize) => { calls.push(`size ${size.width}x${size.height}`); }),
    setPosition: vi.fn(async (at: LogicalPosition) => { calls.push(`position ${at.x},${at.y}`); }),
    scaleFactor: vi.fn(async () => scale),
    outerPosition: vi.fn(async () => ({
      x: position.x * scale, y: position.y * scale,
      toLogical: (factor: number) => ({ x: (position.x * scale) / factor, y: (position.y * scale) / factor }),
    })),
    startDragging: vi.fn(async (from?: { x: number; y: number }) => { calls.push(`drag from ${from?.x},${from?.y}`); }),
  };
  (globalThis as { __PARLAVISTA__?: unknown }).__PARLAVISTA__ = {
    window: { getCurrentWindow: () => appWindow, LogicalSize, LogicalPosition },
    engine: {},
  };
  return { appWindow, calls };
}

// The page's only access to the host: finds the bridge object the host injects
// before the page's script runs, and hands out the page's own window object and
// the engine namespace. Components never touch the global object themselves.
// Without a desktop host, a page served by `parlavista-cli serve` reaches the
// same namespaces over HTTP (HttpBridge.ts).
import { createHttpBridge, servedToken } from './HttpBridge';

export interface LogicalSizeValue { width: number; height: number }
export interface LogicalPositionValue { x: number; y: number }
export interface PhysicalPositionValue { x: number; y: number; toLogical(scaleFactor: number): LogicalPositionValue }

/**
 * The host window operations the page uses; all asynchronous, all may reject.
 * Sizes and positions are plain objects in logical pixels.
 */
export interface HostWindow {
  minimize?(): Promise<void>;
  close?(): Promise<void>;
  setSize?(size: LogicalSizeValue): Promise<void>;
  setPosition?(position: LogicalPositionValue): Promise<void>;
  scaleFactor?(): Promise<number>;
  outerPosition?(): Promise<PhysicalPositionValue>;
  startDragging?(from?: { x: number; y: number }): Promise<void>;
}

type EngineNamespace = Record<string, ((params?: object) => Promise<unknown>) | undefined>;

interface HostBridge {
  window?: { getCurrentWindow?: () => HostWindow | null | undefined };
  engine?: EngineNamespace;
  host?: EngineNamespace;
}

function desktopBridge(): HostBridge | null {
  const bridge = (globalThis as { __PARLAVISTA__?: HostBridge }).__PARLAVISTA__;
  return bridge && typeof bridge === 'object' ? bridge : null;
}

let servedBridge: HostBridge | null | undefined;

function httpBridge(): HostBridge | null {
  if (servedBridge === undefined) {
    const token = servedToken();
    servedBridge = token ? createHttpBridge(token) : null;
  }
  return servedBridge;
}

function hostBridge(): HostBridge | null {
  return desktopBridge() ?? httpBridge();
}

export function isDesktopHost(): boolean {
  return desktopBridge() !== null;
}

/** True in a browser, on a page served by `parlavista-cli serve`: no window operations. */
export function isServedPage(): boolean {
  return desktopBridge() === null && httpBridge() !== null;
}

export function getHostWindow(): HostWindow | null {
  const getCurrentWindow = hostBridge()?.window?.getCurrentWindow;
  if (typeof getCurrentWindow !== 'function') return null;
  try {
    return getCurrentWindow() ?? null;
  } catch {
    return null;
  }
}

/** Calls an engine function of the host by name; rejects when the host lacks it. */
export function callEngine<T>(name: string, params: object): Promise<T> {
  const fn = hostBridge()?.engine?.[name];
  if (typeof fn !== 'function') return Promise.reject(new Error(`engine function ${name} is not available`));
  return fn(params) as Promise<T>;
}

/** Calls one of the host's own methods (settings, events) by name; rejects when the host lacks it. */
export function callHost<T>(name: string, params: object = {}): Promise<T> {
  const fn = hostBridge()?.host?.[name];
  if (typeof fn !== 'function') return Promise.reject(new Error(`host method ${name} is not available`));
  return fn(params) as Promise<T>;
}

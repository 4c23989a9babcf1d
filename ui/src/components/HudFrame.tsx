// The outermost element of the page: fills the window, resizes the frameless
// native window from eight grips and moves it when a non-interactive part of
// the content is pressed and dragged. Geometry goes to the host in logical
// pixels, at most once per display frame, as plain {width, height} and {x, y}
// objects. The frame never scrolls, whatever gets the focus.
//
// Window moves: the host moves the window itself for presses on elements
// marked as drag regions (and prevents the press's default); the frame moves
// it for presses on any other non-interactive spot. Either way the move starts
// with the first pointer movement while the button is still held, so a tap
// moves nothing and one press starts at most one move.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { getHostWindow, isServedPage } from '../bridge/DesktopBridge';
import {
  type Edge, type Geometry, type ResizeStart, type SizeLimits, movesPosition, resizeGeometry,
} from '../rules/resizeGeometry';
import { ResizeHandle } from './ResizeHandle';

/** The window's size at start, restored by a double click on a grip. */
export const StartSize = { width: 460, height: 560 } as const;

const Edges: readonly Edge[] = ['n', 's', 'w', 'e', 'nw', 'ne', 'sw', 'se'];

const EdgeCursors: Record<Edge, string> = {
  n: 'ns-resize', s: 'ns-resize', e: 'ew-resize', w: 'ew-resize',
  nw: 'nwse-resize', se: 'nwse-resize', ne: 'nesw-resize', sw: 'nesw-resize',
};

/** Right clicks here get the text editing menu; anywhere else, none. */
const TextSelector = 'textarea, input, .output-text';

// No context menu outside the text: the web view's own would offer navigation.
function textMenuOnly(event: MouseEvent): void {
  const target = event.target;
  if (!(target instanceof Element) || !target.closest(TextSelector)) event.preventDefault();
}

/** Presses on these (or inside them) never move the window. */
const InteractiveSelector = 'button, textarea, input, select, a, [role="button"], [data-no-drag]';

export interface HudFrameProps extends SizeLimits {
  mode: 'window';
  /** CSS background of the frame. */
  background: string;
  children?: ComponentChildren;
}

// Host calls whose failures are dropped: the window keeps its geometry.
function dropFailure(call: () => Promise<unknown> | undefined): void {
  try {
    call()?.catch(() => {});
  } catch {
    // a synchronous failure is dropped as well
  }
}

export function HudFrame({ minWidth, minHeight, maxWidth, maxHeight, background, children }: HudFrameProps) {
  const drag = useRef<ResizeStart | null>(null);
  const pending = useRef<Geometry | null>(null);
  const scheduledFrame = useRef<number | null>(null);
  const [activeEdge, setActiveEdge] = useState<Edge | null>(null);
  /** A press that may become a window move, until the pointer moves or the button is released. */
  const movePress = useRef<{ x: number; y: number } | null>(null);
  const limits: SizeLimits = { minWidth, minHeight, maxWidth, maxHeight };

  // While a resize runs: no text selection, and the edge's cursor everywhere.
  useEffect(() => {
    if (!activeEdge) return;
    const root = document.documentElement;
    const previous = { userSelect: root.style.userSelect, cursor: root.style.cursor };
    root.style.userSelect = 'none';
    root.style.cursor = EdgeCursors[activeEdge];
    return () => {
      root.style.userSelect = previous.userSelect;
      root.style.cursor = previous.cursor;
    };
  }, [activeEdge]);

  useEffect(() => () => {
    if (scheduledFrame.current !== null) cancelAnimationFrame(scheduledFrame.current);
  }, []);

  // The first movement of a press taken for a window move starts the move, if
  // the button is still held; the release forgets the press.
  useEffect(() => {
    const onMove = (event: MouseEvent) => {
      const from = movePress.current;
      if (!from) return;
      movePress.current = null;
      if (!(event.buttons & 1)) return;
      dropFailure(() => getHostWindow()?.startDragging?.(from));
    };
    const onRelease = () => { movePress.current = null; };
    document.addEventListener('mousemove', onMove);
    document.addEventListener('mouseup', onRelease);
    window.addEventListener('blur', onRelease);
    return () => {
      document.removeEventListener('mousemove', onMove);
      document.removeEventListener('mouseup', onRelease);
      window.removeEventListener('blur', onRelease);
    };
  }, []);

  function applyPendingGeometry(): void {
    scheduledFrame.current = null;
    const geometry = pending.current;
    pending.current = null;
    if (!geometry) return;
    const appWindow = getHostWindow();
    if (!appWindow) return;
    dropFailure(() => appWindow.setSize?.({ width: Math.round(geometry.width), height: Math.round(geometry.height) }));
    const { position } = geometry;
    if (position) dropFailure(() => appWindow.setPosition?.({ x: Math.round(position.x), y: Math.round(position.y) }));
  }

  function press(edge: Edge, event: PointerEvent): void {
    if (event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    try {
      (event.currentTarget as Element).setPointerCapture(event.pointerId);
    } catch {
      // without capture the drag still follows moves over the grip
    }
    const start: ResizeStart = {
      edge, pointerX: event.screenX, pointerY: event.screenY, width: window.innerWidth, height: window.innerHeight,
    };
    drag.current = start;
    setActiveEdge(edge);
    if (!movesPosition(edge)) return;
    windowPosition().then((position) => {
      if (drag.current === start) start.window = position;
    }, () => {
      // without the position, the top and left grips change the size only
    });
  }

  function schedule(geometry: Geometry): void {
    pending.current = geometry;
    if (scheduledFrame.current === null) scheduledFrame.current = requestAnimationFrame(applyPendingGeometry);
  }

  // The window's outer position in logical pixels, or undefined when the host cannot tell.
  async function windowPosition(): Promise<{ x: number; y: number } | undefined> {
    const appWindow = getHostWindow();
    if (!appWindow?.scaleFactor || !appWindow.outerPosition) return undefined;
    const scale = await appWindow.scaleFactor();
    const position = (await appWindow.outerPosition()).toLogical(scale);
    return { x: position.x, y: position.y };
  }

  function move(event: PointerEvent): void {
    const start = drag.current;
    if (start) schedule(resizeGeometry(start, event.screenX, event.screenY, limits));
  }

  // Keyboard resizing: the same geometry as a drag of (dx, dy) from the current size.
  async function nudge(edge: Edge, dx: number, dy: number): Promise<void> {
    const start: ResizeStart = { edge, pointerX: 0, pointerY: 0, width: window.innerWidth, height: window.innerHeight };
    if (movesPosition(edge)) start.window = await windowPosition().catch(() => undefined);
    schedule(resizeGeometry(start, dx, dy, limits));
  }

  function end(event: PointerEvent): void {
    if (!drag.current) return;
    try {
      (event.currentTarget as Element).releasePointerCapture(event.pointerId);
    } catch {
      // already released
    }
    drag.current = null;
    setActiveEdge(null);
  }

  function reset(): void {
    dropFailure(() => getHostWindow()?.setSize?.({ width: StartSize.width, height: StartSize.height }));
  }

  function pressFrame(event: MouseEvent): void {
    movePress.current = null;
    // A press the host took (its drag regions) or another handler consumed is not ours.
    if (event.button !== 0 || drag.current || event.defaultPrevented) return;
    const target = event.target;
    if (!(target instanceof Element) || target.closest(InteractiveSelector)) return;
    const marker = target.getAttribute('data-drag-region');
    if (marker === '' || marker === 'true') return;
    movePress.current = { x: event.screenX, y: event.screenY };
  }

  // Nothing scrolls the frame (focus, a press near an edge, text selection):
  // the page stays where the window is.
  function unscroll(event: Event): void {
    const element = event.currentTarget as HTMLElement;
    if (element.scrollTop !== 0 || element.scrollLeft !== 0) element.scrollTo(0, 0);
  }

  return (
    <div class="hud-frame" style={{ background }} onMouseDown={pressFrame} onScroll={unscroll}
      onContextMenu={textMenuOnly}>
      {children}
      {/* In a browser the tab sizes the page: no grips. */}
      {!isServedPage() && <div class="resize-grip-decoration" aria-hidden="true" />}
      {!isServedPage() && Edges.map((edge) => (
        <ResizeHandle key={edge} edge={edge} onPress={press} onMove={move} onEnd={end} onReset={reset}
          onNudge={(at, dx, dy) => void nudge(at, dx, dy)} />
      ))}
    </div>
  );
}

// The settings as the page holds them: read from the host at start (the
// defaults until then, or for good where the host has none), changed through
// the host, which applies and saves them. Also the page-wide keys that are
// not the translator's: text size by Ctrl+Plus, Ctrl+Minus and Ctrl+wheel.
import { useEffect, useRef, useState } from 'preact/hooks';
import { isServedPage } from './bridge/DesktopBridge';
import { DefaultSettings, type HostEvent, type SettingsChanges, type SettingsState, useHost } from './host';
import { steppedTextSize, textSizeShortcut } from './rules/shortcuts';

export const FallbackSettingsState: SettingsState = {
  settings: DefaultSettings,
  composited: false,
  clipboardHotkeyActive: false,
  defaultMtEndpoint: '',
  file: '',
  warning: null,
};

export interface SettingsHandle {
  state: SettingsState;
  /** True once the host's settings arrived (or it turned out to have none). */
  loaded: boolean;
  /** Why the last change was refused or not saved, or null. */
  error: string | null;
  change(changes: SettingsChanges): Promise<boolean>;
}

export function useSettings(): SettingsHandle {
  const host = useHost();
  const [state, setState] = useState<SettingsState>(FallbackSettingsState);
  const [loaded, setLoaded] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const latest = useRef(state);
  latest.current = state;

  // The desktop host scales the page's text itself; in a browser the page
  // scales its own root.
  const textSize = state.settings.textSize;
  useEffect(() => {
    if (isServedPage()) document.documentElement.style.setProperty('zoom', String(textSize / 100));
  }, [textSize]);

  useEffect(() => {
    let live = true;
    host.readSettings().then((read) => {
      if (live) setState(read);
    }, () => {
      // no host settings: the defaults hold, and nothing is saved
    }).finally(() => {
      if (live) setLoaded(true);
    });
    return () => { live = false; };
  }, [host]);

  // True once the host has applied and saved the change.
  async function change(changes: SettingsChanges): Promise<boolean> {
    // Shown at once; the host's answer is the truth.
    setState({ ...latest.current, settings: { ...latest.current.settings, ...changes } });
    try {
      setState(await host.writeSettings(changes));
      setError(null);
      return true;
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : String(failure));
      try {
        setState(await host.readSettings());
      } catch {
        // no host: what was shown stays
      }
      return false;
    }
  }

  // Ctrl+Plus, Ctrl+Minus and Ctrl+wheel change the text size everywhere in the page.
  const changeRef = useRef(change);
  changeRef.current = change;
  useEffect(() => {
    const step = (direction: 1 | -1) => {
      const size = latest.current.settings.textSize;
      const next = steppedTextSize(size, direction);
      if (next !== size) void changeRef.current({ textSize: next });
    };
    const onKey = (event: KeyboardEvent) => {
      const direction = textSizeShortcut(event);
      if (direction === null) return;
      event.preventDefault();
      step(direction);
    };
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey || event.deltaY === 0) return;
      event.preventDefault();
      step(event.deltaY < 0 ? 1 : -1);
    };
    window.addEventListener('keydown', onKey);
    window.addEventListener('wheel', onWheel, { passive: false });
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener('wheel', onWheel);
    };
  }, []);

  return { state, loaded, error, change };
}

/** Calls `onEvent` with each event of the host, for as long as the page lives. */
export function useHostEvents(onEvent: (event: HostEvent) => void): void {
  const host = useHost();
  const latest = useRef(onEvent);
  latest.current = onEvent;
  useEffect(() => {
    let live = true;
    (async () => {
      while (live) {
        let event: HostEvent | null;
        try {
          event = await host.nextEvent();
        } catch {
          return;  // no host events here
        }
        if (!live || event === null) return;  // another listener took over
        try {
          latest.current(event);
        } catch {
          // one event's failure does not stop the next
        }
      }
    })();
    return () => { live = false; };
  }, [host]);
}

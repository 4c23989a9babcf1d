// The host's own services the page uses: the player's settings and the
// host's events (Alt+Shift+T hands over what the player copied). Tests give
// the components a fake through HostContext.
import { createContext } from 'preact';
import { useContext } from 'preact/hooks';
import { callHost } from './bridge/DesktopBridge';
import type { RecentTranslation } from './rules/recent';
import type { LanguageCode, SourceCode } from './strings';

/** What the translator keeps across runs while remembering is on. */
export interface RememberedPanel {
  source: SourceCode;
  target: LanguageCode;
  autoCopy: boolean;
  lexiconMode: boolean;
  recent: RecentTranslation[];
}

export interface Settings {
  remember: boolean;
  /** "follow": the interface follows the language choices; else fixed. */
  interfaceLanguage: 'follow' | LanguageCode;
  clipboardHotkey: boolean;
  textSize: number;
  opacity: number;
  /** Empty: the default endpoint. */
  mtEndpoint: string;
  panel?: RememberedPanel;
}

export interface SettingsState {
  settings: Settings;
  /** False where the window manager does not composite: opacity shows no effect. */
  composited: boolean;
  /** False when another program holds Alt+Shift+T (or the setting is off). */
  clipboardHotkeyActive: boolean;
  defaultMtEndpoint: string;
  file: string;
  /** Why the settings file was not used, or null. */
  warning: string | null;
}

export type SettingsChanges = Partial<Omit<Settings, 'panel'>> & { panel?: RememberedPanel };

/** Alt+Shift+T's copied text, or: the page was loaded again after its process ended. */
export type HostEvent = { type: 'translateText'; text: string } | { type: 'viewRestarted' };

export interface Host {
  readSettings(): Promise<SettingsState>;
  /** Applies and saves; rejects with the reason when a change is refused or cannot be saved. */
  writeSettings(changes: SettingsChanges): Promise<SettingsState>;
  /** The next event of the host; null when another call took over. */
  nextEvent(): Promise<HostEvent | null>;
}

export const DefaultSettings: Settings = {
  remember: false,
  interfaceLanguage: 'follow',
  clipboardHotkey: true,
  textSize: 100,
  opacity: 100,
  mtEndpoint: '',
};

export const hostServices: Host = {
  readSettings: () => callHost('readSettings'),
  writeSettings: (changes) => callHost('writeSettings', { changes }),
  nextEvent: () => callHost('nextEvent'),
};

export const HostContext = createContext<Host>(hostServices);

export function useHost(): Host {
  return useContext(HostContext);
}

// The page's root: loads the lexicon once, holds which view is shown and the
// interface language of the whole page, and lays the overlay out inside the HUD
// frame. The translator stays mounted while the
// lexicon is shown, so its input, output and choices survive the switch.
import { useEffect, useRef, useState } from 'preact/hooks';
import { useEngine } from '../engine';
import type { RememberedPanel, SettingsChanges } from '../host';
import { useHostEvents, useSettings } from '../settingsState';
import { SettingsStrings } from '../settingsStrings';
import { BackButtonStrings, EmptyLexiconCount, type LanguageCode, LexiconViewTitles } from '../strings';
import { HudFrame } from './HudFrame';
import { LexiconBrowser } from './LexiconBrowser';
import { OpenBookIcon } from './OpenBookIcon';
import { SettingsView } from './SettingsView';
import { TranslatorPanel } from './TranslatorPanel';
import { ViewRestartedNotice } from './ViewRestartedNotice';
import { WindowButtons } from './WindowButtons';

export type View = 'overlay' | 'dictionary' | 'settings';

/** How long the translator's state waits before it is saved, while remembering is on. */
export const RememberDelayMs = 400;

/** The interface language named by the page address (`lang`), else French. */
export function initialInterfaceLanguage(search: string): LanguageCode {
  const lang = new URLSearchParams(search).get('lang');
  return lang === 'en' || lang === 'es' || lang === 'pt' ? lang : 'fr';
}

/** A field the player types into: Ctrl+A selects its text. */
export function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLTextAreaElement) return true;
  if (target instanceof HTMLInputElement) return ['text', 'search', 'url', ''].includes(target.type);
  return target.isContentEditable;
}

export function AppRoot() {
  const engine = useEngine();
  const [view, setView] = useState<View>('overlay');
  const [entryCount, setEntryCount] = useState(0);
  const [interfaceLanguage, setInterfaceLanguage] = useState<LanguageCode>(() =>
    initialInterfaceLanguage(globalThis.location?.search ?? ''));

  useEffect(() => {
    let live = true;
    engine.loadLexicon().then((lexicon) => {
      if (live && lexicon && typeof lexicon.total === 'number') setEntryCount(lexicon.total);
    }, () => {
      // no lexicon: the translator works with the engine's built-in tables
    });
    return () => { live = false; };
  }, [engine]);

  // Ctrl+A selects within a text field only, never the whole page.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== 'a') return;
      if (!isTextField(event.target)) event.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  // The player's settings, Alt+Shift+T, and what is kept across runs.
  const settingsHandle = useSettings();
  const { settings } = settingsHandle.state;
  const fixedLanguage = settings.interfaceLanguage === 'follow' ? undefined : settings.interfaceLanguage;
  const shownLanguage = fixedLanguage ?? interfaceLanguage;
  const [incomingText, setIncomingText] = useState<{ text: string; serial: number } | null>(null);
  const [restarted, setRestarted] = useState(false);
  useHostEvents((event) => {
    if (event.type === 'viewRestarted') setRestarted(true);
    if (event.type !== 'translateText' || typeof event.text !== 'string') return;
    setView('overlay');
    setIncomingText((old) => ({ text: event.text, serial: (old?.serial ?? 0) + 1 }));
  });
  const panelSnapshot = useRef<RememberedPanel | null>(null);
  const rememberTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const remembering = useRef(settings.remember);
  remembering.current = settings.remember;
  useEffect(() => () => {
    if (rememberTimer.current) clearTimeout(rememberTimer.current);
  }, []);
  function onRememberable(panel: RememberedPanel): void {
    panelSnapshot.current = panel;
    if (!remembering.current) return;
    if (rememberTimer.current) clearTimeout(rememberTimer.current);
    rememberTimer.current = setTimeout(() => {
      rememberTimer.current = null;
      if (remembering.current && panelSnapshot.current) void settingsHandle.change({ panel: panelSnapshot.current });
    }, RememberDelayMs);
  }
  function changeSettings(changes: SettingsChanges): Promise<boolean> {
    // Remembering starts with the translator as it is now.
    const withPanel = changes.remember && panelSnapshot.current ? { ...changes, panel: panelSnapshot.current } : changes;
    return settingsHandle.change(withPanel);
  }
  const restore = settingsHandle.loaded ? (settings.remember ? settings.panel ?? null : null) : undefined;

  const windowButtons = <WindowButtons />;
  const gearTitle = SettingsStrings[shownLanguage].gearTitle;
  const translatorHeaderRight = (
    <>
      <button type="button" class="gear-button" title={gearTitle} aria-label={gearTitle}
        onClick={() => setView('settings')}>
        ⚙
      </button>
      {windowButtons}
    </>
  );
  // Escape anywhere in the lexicon view goes back to the translator.
  function backOnEscape(event: KeyboardEvent): void {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    event.preventDefault();
    setView('overlay');
  }
  const backLabel = BackButtonStrings.prefix + BackButtonStrings[shownLanguage];

  return (
    <HudFrame mode="window" minWidth={300} minHeight={240} maxWidth={2400} maxHeight={1600}
      background="var(--color-frame)">
      <div class="translator-container" style={{ display: view === 'overlay' ? undefined : 'none' }}>
        <TranslatorPanel dragRegion interfaceLanguage={shownLanguage} onInterfaceLanguageChange={setInterfaceLanguage}
          active={view === 'overlay'} headerRight={translatorHeaderRight} onOpenLexicon={() => setView('dictionary')}
          restore={restore} onRememberable={onRememberable} incomingText={incomingText} />
      </div>
      {view === 'dictionary' && (
        <div class="dofus-panel lexicon-view" onKeyDown={backOnEscape}>
          <div class="dofus-header view-header is-drag-region" data-drag-region="">
            <button type="button" class="header-button back-button" onClick={() => setView('overlay')}>
              {backLabel}
            </button>
            <span class="header-title view-title">
              <OpenBookIcon size={14} class="book-icon" />
              {`${LexiconViewTitles[shownLanguage]} (${entryCount > 0 ? entryCount : EmptyLexiconCount})`}
            </span>
            <div class="header-right view-header-right">{windowButtons}</div>
          </div>
          <div class="lexicon-view-body">
            <LexiconBrowser entryCount={entryCount} interfaceLanguage={shownLanguage} />
          </div>
        </div>
      )}
      {view === 'settings' && (
        <SettingsView state={settingsHandle.state} language={shownLanguage} error={settingsHandle.error}
          onChange={changeSettings} onBack={() => setView('overlay')} headerRight={windowButtons} />
      )}
      {restarted && <ViewRestartedNotice language={shownLanguage} onDismiss={() => setRestarted(false)} />}
    </HudFrame>
  );
}

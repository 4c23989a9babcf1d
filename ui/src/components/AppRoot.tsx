// The page's root: loads the lexicon once, holds which view is shown and the
// interface language of the whole page, and lays the overlay out inside the HUD
// frame. The translator stays mounted while the
// lexicon is shown, so its input, output and choices survive the switch.
import { useEffect, useState } from 'preact/hooks';
import { useEngine } from '../engine';
import { BackButtonStrings, EmptyLexiconCount, type LanguageCode, LexiconViewTitles } from '../strings';
import { HudFrame } from './HudFrame';
import { LexiconBrowser } from './LexiconBrowser';
import { OpenBookIcon } from './OpenBookIcon';
import { TranslatorPanel } from './TranslatorPanel';
import { WindowButtons } from './WindowButtons';

export type View = 'overlay' | 'dictionary';

/** The interface language named by the page address (`lang`), else French. */
export function initialInterfaceLanguage(search: string): LanguageCode {
  const lang = new URLSearchParams(search).get('lang');
  return lang === 'en' || lang === 'es' || lang === 'pt' ? lang : 'fr';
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

  const windowButtons = <WindowButtons />;
  // Escape anywhere in the lexicon view goes back to the translator.
  function backOnEscape(event: KeyboardEvent): void {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    event.preventDefault();
    setView('overlay');
  }
  const backLabel = BackButtonStrings.prefix + BackButtonStrings[interfaceLanguage];

  return (
    <HudFrame mode="window" minWidth={300} minHeight={240} maxWidth={2400} maxHeight={1600}
      background="var(--color-frame)">
      <div class="translator-container" style={{ display: view === 'overlay' ? undefined : 'none' }}>
        <TranslatorPanel dragRegion interfaceLanguage={interfaceLanguage} onInterfaceLanguageChange={setInterfaceLanguage}
          active={view === 'overlay'} headerRight={windowButtons} onOpenLexicon={() => setView('dictionary')} />
      </div>
      {view === 'dictionary' && (
        <div class="dofus-panel lexicon-view" onKeyDown={backOnEscape}>
          <div class="dofus-header view-header is-drag-region" data-drag-region="">
            <button type="button" class="header-button back-button" onClick={() => setView('overlay')}>
              {backLabel}
            </button>
            <span class="header-title view-title">
              <OpenBookIcon size={14} class="book-icon" />
              {`${LexiconViewTitles[interfaceLanguage]} (${entryCount > 0 ? entryCount : EmptyLexiconCount})`}
            </span>
            <div class="header-right view-header-right">{windowButtons}</div>
          </div>
          <div class="lexicon-view-body">
            <LexiconBrowser entryCount={entryCount} interfaceLanguage={interfaceLanguage} />
          </div>
        </div>
      )}
    </HudFrame>
  );
}

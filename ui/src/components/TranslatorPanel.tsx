// The translator: languages, input, the translation and its copy. Runs the
// submission (see submission.ts), shows the offline draft as a draft until the
// final text arrives, says so when the online translation was unavailable and
// copies the result.
import type { ComponentChildren } from 'preact';
import { useEffect, useReducer, useRef } from 'preact/hooks';
import { writeClipboardText } from '../clipboard';
import { useEngine } from '../engine';
import type { RememberedPanel } from '../host';
import { OutputStates } from '../outputStateStrings';
import { type LanguageChoice, chooseSource, chooseTarget, swapLanguages } from '../rules/languageChoice';
import { pasteInto } from '../rules/paste';
import { languageShortcut, panelShortcut } from '../rules/shortcuts';
import {
  AutoCopyLabel, type LanguageCode, type LanguageOption, PanelStrings, PanelTitle, type SourceCode, SourceLanguages, SwapGlyph,
  TargetLanguages,
} from '../strings';
import { type RunSettings, latestWins, translateLine } from '../submission';
import { SettingsStrings } from '../settingsStrings';
import { useWindowShown } from '../windowShown';
import { moveWithinGroup } from './groupKeys';
import { OpenBookIcon } from './OpenBookIcon';
import { RecentTranslations } from './RecentTranslations';
import { type Direction, type OutputKind, initialPanelState, panelReducer } from './translatorState';
import { useMounted, useTimedMark } from './useFeedback';

export const PasteDelayMs = 10;
export const ToastMs = 2500;
export const CopiedMs = 2200;

export interface TranslatorPanelProps {
  dragRegion: boolean;
  /** The page's interface language, held by the root. */
  interfaceLanguage: LanguageCode;
  /** Told each interface language the language choices lead to. */
  onInterfaceLanguageChange(language: LanguageCode): void;
  /**
   * False while another view covers the panel. The language keys (Ctrl+1…4,
   * Ctrl+Shift+1…4, Ctrl+0, Alt+S) act only while it is active.
   */
  active?: boolean;
  headerRight?: ComponentChildren;
  onOpenLexicon?: () => void;
  /**
   * What the last run kept, applied once when it arrives: undefined while the
   * settings are not known yet, null when there is nothing to restore.
   */
  restore?: RememberedPanel | null;
  /** Told what the panel would keep across runs, each time it changes (once restored). */
  onRememberable?: (panel: RememberedPanel) => void;
  /**
   * A text someone else wrote, to read (Alt+Shift+T): translated from automatic
   * detection into the player's own language, leaving the input alone; each
   * new serial is one request.
   */
  incomingText?: { text: string; serial: number } | null;
}

/** A submitted line, and for a reading, the languages it was read with. */
interface Submission { text: string; direction?: Direction; reading: boolean }

/**
 * The player's own language, into which a line someone else wrote is read:
 * the source setting when it names a language (the player writes from it),
 * else the interface language.
 */
export function readingTarget(source: SourceCode, interfaceLanguage: LanguageCode): LanguageCode {
  return source === 'auto' ? interfaceLanguage : source;
}

// The caption and one button per language of a side of the language bar: one
// Tab stop (the selected button), the arrow keys move within the group.
function LanguageGroup<C extends string>({ caption, options, selected, selectedClass, side, onChoose }: {
  caption: string;
  options: readonly LanguageOption<C>[];
  selected: C;
  selectedClass: string;
  side: 'source' | 'target';
  onChoose(code: C): void;
}) {
  return (
    <div class="language-group" role="group" aria-label={caption} onKeyDown={moveWithinGroup}>
      <span class="language-caption">{caption}</span>
      {options.map((option) => (
        <button type="button" key={option.code} title={`${caption} ${option.name}`}
          class={`language-button${option.code === selected ? ` ${selectedClass}` : ''}`}
          tabIndex={option.code === selected ? 0 : -1}
          aria-pressed={option.code === selected} aria-keyshortcuts={languageShortcut(side, option.code as SourceCode)}
          onClick={() => onChoose(option.code)}>
          {option.label}
        </button>
      ))}
    </div>
  );
}

export function TranslatorPanel({
  dragRegion, interfaceLanguage, onInterfaceLanguageChange, active = true, headerRight, onOpenLexicon, restore,
  onRememberable, incomingText,
}: TranslatorPanelProps) {
  const engine = useEngine();
  const [state, dispatch] = useReducer(panelReducer, initialPanelState);
  const { input, output, outputKind, languages, busy, autoCopy, lexiconMode, recent, restored, reading } = state;
  const copied = useTimedMark(false, CopiedMs, false);
  // The recent line just copied from the list.
  const recentCopied = useTimedMark<number | null>(null, CopiedMs, true);
  const toast = useTimedMark<string | null>(null, ToastMs, true);
  const mounted = useMounted();
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const runs = useRef(latestWins());
  const lastSubmitted = useRef<Submission>({ text: '', reading: false });
  // Read by callbacks that outlive the render they were made in.
  const current = useRef({ state, interfaceLanguage });
  current.current = { state, interfaceLanguage };

  // The input has the keyboard when the window opens, each time it is shown
  // and when the panel comes back from another view.
  const focusInput = () => inputRef.current?.focus();
  useEffect(() => {
    if (active) focusInput();
  }, [active]);
  useWindowShown(() => {
    if (active) focusInput();
  });

  const strings = PanelStrings[interfaceLanguage];
  const states = OutputStates[interfaceLanguage];

  async function copyText(text: string, toastText?: string): Promise<void> {
    if (text === '') return;
    const texts = PanelStrings[current.current.interfaceLanguage];
    try {
      await writeClipboardText(text);
    } catch {
      toast.show(texts.toastClipboardRestricted);
      return;
    }
    copied.show(true);
    toast.show(toastText ?? texts.toastCopied);
  }

  // A line of the recent list copied again: the mark and the toast name that
  // line, never the main output.
  async function copyRecent(text: string, index: number): Promise<void> {
    const language = current.current.interfaceLanguage;
    try {
      await writeClipboardText(text);
    } catch {
      toast.show(PanelStrings[language].toastClipboardRestricted);
      return;
    }
    recentCopied.show(index);
    toast.show(SettingsStrings[language].recentCopied);
  }

  async function submitTranslation(text: string, reads?: { direction: Direction }): Promise<void> {
    const trimmed = text.trim();
    if (trimmed === '') {
      if (!reads) dispatch({ type: 'clear', input: false });
      return;
    }
    // The latest submission owns the output and the busy state.
    const isLatest = runs.current.begin();
    lastSubmitted.current = { text: trimmed, direction: reads?.direction, reading: reads !== undefined };
    const { lexiconMode: useLexicon, autoCopy: copyWhenDone } = current.current.state;
    const chosen = reads?.direction ?? current.current.state.languages;
    const settings: RunSettings = { source: chosen.source, target: chosen.target, useLexicon };
    dispatch({ type: 'begin', reading: reads ? { text: trimmed, direction: reads.direction } : null });
    const outcome = await translateLine(engine, trimmed, settings, (draft) => {
      if (isLatest()) dispatch({ type: 'draft', text: draft });
    });
    if (!isLatest() || !mounted.current) return;
    const kind: OutputKind = outcome.online ? 'final' : useLexicon ? 'offline-draft' : 'untranslated';
    dispatch({
      type: 'done', text: outcome.text, kind,
      line: { input: trimmed, output: outcome.text, source: chosen.source, target: chosen.target },
    });
    recentCopied.clear();
    if (!copyWhenDone) return;
    const language = current.current.interfaceLanguage;
    const toastText = kind === 'final' ? PanelStrings[language].toastTranslatedCopied
      : kind === 'offline-draft' ? OutputStates[language].toastDraftCopied
        : OutputStates[language].toastUntranslatedCopied;
    await copyText(outcome.text, toastText);
  }

  function applyChoice(choice: LanguageChoice, swapping = false): void {
    dispatch({ type: swapping ? 'swap' : 'languages', languages: { source: choice.source, target: choice.target } });
    if (choice.notify) onInterfaceLanguageChange(choice.interfaceLanguage);
  }

  const languageState = () => ({ ...current.current.state.languages, interfaceLanguage: current.current.interfaceLanguage });

  function swap(): void {
    applyChoice(swapLanguages(languageState()), true);
  }

  // The language keys, wherever the focus is in the page.
  useEffect(() => {
    if (!active) return;
    const onKey = (event: KeyboardEvent) => {
      const shortcut = panelShortcut(event);
      if (!shortcut) return;
      event.preventDefault();
      if (shortcut.kind === 'swap') swap();
      else if (shortcut.kind === 'source') applyChoice(chooseSource(languageState(), shortcut.code));
      else applyChoice(chooseTarget(languageState(), shortcut.code));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  });

  // The last run's languages, toggles and recent translations, once.
  useEffect(() => {
    if (!restored && restore !== undefined) dispatch({ type: 'restore', panel: restore });
  }, [restore, restored]);

  useEffect(() => {
    if (restored) onRememberable?.({ source: languages.source, target: languages.target, autoCopy, lexiconMode, recent });
  }, [restored, languages.source, languages.target, autoCopy, lexiconMode, recent]);

  // Alt+Shift+T: a line someone else wrote, read into the player's own
  // language. The input keeps whatever the player was typing.
  useEffect(() => {
    if (!incomingText) return;
    const { state: { languages: chosen }, interfaceLanguage: shown } = current.current;
    focusInput();
    void submitTranslation(incomingText.text,
      { direction: { source: 'auto', target: readingTarget(chosen.source, shown) } });
  }, [incomingText?.serial]);

  function retry(): void {
    const last = lastSubmitted.current;
    void submitTranslation(last.text, last.reading && last.direction ? { direction: last.direction } : undefined);
  }

  function clearPanel(): void {
    dispatch({ type: 'clear', input: true });
    focusInput();
  }

  function onKeyDown(event: KeyboardEvent): void {
    if (event.key === 'Enter' && !event.shiftKey) {
      event.preventDefault();
      void submitTranslation((event.currentTarget as HTMLTextAreaElement).value);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      clearPanel();
    }
  }

  function onPaste(event: ClipboardEvent): void {
    const field = event.currentTarget as HTMLTextAreaElement;
    const pasted = event.clipboardData?.getData('text/plain') ?? '';
    const result = pasteInto(field.value, pasted, field.selectionStart, field.selectionEnd);
    if (!result) return;
    event.preventDefault();
    dispatch({ type: 'input', text: result.value });
    requestAnimationFrame(() => inputRef.current?.setSelectionRange(result.caret, result.caret));
    setTimeout(() => void submitTranslation(result.value), PasteDelayMs);
  }

  // A mouse press on one of the panel's buttons leaves the keyboard in the
  // input, so that Enter still translates after a toggle or a language is clicked.
  function keepFocusInInput(event: MouseEvent): void {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    if (!event.target.closest('button, [role="button"]')) return;
    event.preventDefault();
    focusInput();
  }

  const { source, target } = languages;
  const canTranslate = !busy && input.trim() !== '';
  // A reading is captioned with the languages it used.
  const captioned = reading && output !== '' ? reading.direction : languages;
  const caption = `${strings.outputLabel.toUpperCase()} (${captioned.source === 'auto' ? 'AUTO → ' : ''}${captioned.target.toUpperCase()}) :`;
  const dragProps = dragRegion ? { 'data-drag-region': '' } : {};
  const shownKind = output === '' ? 'final' : outputKind;
  const stateText = shownKind === 'provisional' ? states.provisional
    : shownKind === 'offline-draft' ? states.offlineDraft
      : shownKind === 'untranslated' ? states.untranslated : null;
  const unavailable = shownKind === 'offline-draft' || shownKind === 'untranslated';

  return (
    <div class="dofus-panel translator-panel">
      <div class={`dofus-header panel-header${dragRegion ? ' is-drag-region' : ''}`} {...dragProps}>
        {onOpenLexicon && (
          <button type="button" class="header-button lexicon-button" title={strings.lexiconTitle} onClick={onOpenLexicon}>
            <OpenBookIcon size={12} class="book-icon" />
            <span class="lexicon-button-label">{strings.lexicon}</span>
          </button>
        )}
        <span class="header-title">{PanelTitle}</span>
        <div class="header-right">{headerRight}</div>
      </div>

      <div class="panel-body" onMouseDown={keepFocusInInput}>
        <div class="language-bar">
          <LanguageGroup caption={strings.from} options={SourceLanguages} selected={source} selectedClass="is-source"
            side="source" onChoose={(code) => applyChoice(chooseSource(languageState(), code))} />
          <span class="swap-control" role="button" tabIndex={0} aria-keyshortcuts="Alt+S"
            title={`${strings.swapTitle} (${source.toUpperCase()} ${SwapGlyph} ${target.toUpperCase()})`}
            onClick={swap}
            onKeyDown={(event) => {
              if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                swap();
              }
            }}>
            {SwapGlyph}
          </span>
          <LanguageGroup caption={strings.to} options={TargetLanguages} selected={target} selectedClass="is-target"
            side="target" onChoose={(code) => applyChoice(chooseTarget(languageState(), code))} />
        </div>

        <div class="input-block">
          <div class="input-wrap">
            <textarea ref={inputRef} class="dofus-input panel-input" value={input} autoFocus
              placeholder={strings.inputPlaceholder} aria-label={strings.inputPlaceholder}
              onInput={(event) => dispatch({ type: 'input', text: (event.currentTarget as HTMLTextAreaElement).value })}
              onKeyDown={onKeyDown} onPaste={onPaste} />
            {input !== '' && (
              <button type="button" class="clear-button" title={strings.clearTitle} aria-label={strings.clearTitle}
                onClick={clearPanel}>
                ✕
              </button>
            )}
          </div>
          <div class="input-actions">
            <span class="privacy-note">{strings.privacyNote}</span>
            <div class="input-buttons">
              <button type="button" class={`lexicon-toggle${lexiconMode ? ' is-on' : ' is-off'}`}
                aria-pressed={lexiconMode}
                title={lexiconMode ? strings.lexiconOnTitle : strings.lexiconOffTitle}
                onClick={() => dispatch({ type: 'toggleLexicon' })}>
                <OpenBookIcon size={12} />
                {lexiconMode ? strings.lexiconOn : strings.lexiconOff}
              </button>
              <button type="button" class={`auto-toggle${autoCopy ? ' is-on' : ' is-off'}`} aria-pressed={autoCopy}
                title={strings.autoTitle} onClick={() => dispatch({ type: 'toggleAutoCopy' })}>
                {AutoCopyLabel}
              </button>
              <button type="button" class="translate-button" disabled={!canTranslate}
                onClick={() => void submitTranslation(input)}>
                {busy ? strings.translating : strings.translate}
              </button>
            </div>
          </div>
        </div>

        <div class="output-block">
          <div class="output-caption">{caption}</div>
          <div class={`output-box${stateText ? ` is-${shownKind}` : ''}`} data-no-drag="" aria-live="polite"
            aria-busy={busy}>
            {stateText && (
              <div class="output-state" data-state={shownKind}>
                <span class="output-state-text">{stateText}</span>
                {unavailable && (
                  <button type="button" class="retry-button" title={states.retryTitle}
                    onClick={retry}>
                    {states.retry}
                  </button>
                )}
              </div>
            )}
            {reading && output !== '' && <div class="output-read-line" title={reading.text}>{reading.text}</div>}
            {output !== ''
              ? <div class="output-text">{output}</div>
              : <div class="output-placeholder">{autoCopy ? strings.outputPlaceholder : states.placeholderNoCopy}</div>}
            {output !== '' && (
              <button type="button" class={`copy-button${copied.value ? ' is-copied' : ''}`} title={strings.copyTitle}
                disabled={shownKind === 'provisional'} onClick={() => void copyText(output)}>
                {copied.value ? strings.copied : strings.copy}
              </button>
            )}
          </div>
          <RecentTranslations lines={recent} language={interfaceLanguage} copied={recentCopied.value}
            onCopy={(text, index) => void copyRecent(text, index)} />
        </div>
      </div>

      {toast.value !== null && <div class="toast" role="status">{toast.value}</div>}
    </div>
  );
}

// The translator: languages, input, the translation and its copy. Shows the
// offline translation at once, replaces it with the pipeline's, asks the
// heuristics whether a rescue request is worth making, and copies the result.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { writeClipboardText } from '../clipboard';
import { type Engine, type IntelligibilityReport, useEngine } from '../engine';
import type { RememberedPanel } from '../host';
import { type LanguageChoice, type LanguageState, chooseSource, chooseTarget, swapLanguages } from '../rules/languageChoice';
import { pasteInto } from '../rules/paste';
import { type RecentTranslation, withRecent } from '../rules/recent';
import { languageShortcut, panelShortcut } from '../rules/shortcuts';
import {
  AutoCopyLabel, type LanguageCode, type LanguageOption, PanelStrings, PanelTitle, type SourceCode, SourceLanguages, SwapGlyph,
  TargetLanguages,
} from '../strings';
import { OpenBookIcon } from './OpenBookIcon';
import { RecentTranslations } from './RecentTranslations';

export const RescueTimeoutMs = 3500;
export const PasteDelayMs = 10;
export const ToastMs = 2500;
export const CopiedMs = 2200;
/** Rescue engines whose answer replaces a pipeline answer. */
const TrustedRescueEngines = ['ai_smart_rescue', 'gemini-3.8-flash'];

export interface TranslatorPanelProps {
  dragRegion: boolean;
  headerRight?: ComponentChildren;
  onOpenLexicon?: () => void;
  onInterfaceLanguageChange?: (language: LanguageCode) => void;
  /** The interface language the player fixed in the settings; none: it follows the choices. */
  fixedInterfaceLanguage?: LanguageCode;
  /** The language keys (Ctrl+1…4, Ctrl+Shift+1…4, Ctrl+0, Alt+S) act while the panel is shown. */
  shortcutsActive?: boolean;
  /**
   * What the last run kept, applied once when it arrives: undefined while the
   * settings are not known yet, null when there is nothing to restore.
   */
  restore?: RememberedPanel | null;
  /** Told what the panel would keep across runs, each time it changes (once restored). */
  onRememberable?: (panel: RememberedPanel) => void;
  /** A text to translate as if typed and sent with Enter (Alt+Shift+T); each new serial is one request. */
  incomingText?: { text: string; serial: number } | null;
}

interface RunSettings {
  source: SourceCode;
  target: LanguageCode;
  useLexicon: boolean;
}

// The rescue service outside the program; null when it gives nothing usable.
async function requestRescue(body: object): Promise<{ translatedText?: unknown; engine?: unknown } | null> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), RescueTimeoutMs);
  try {
    const response = await fetch('/api/translate', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
      signal: controller.signal,
    });
    if (!response.ok) return null;
    const answer: unknown = await response.json();
    return answer && typeof answer === 'object' ? answer : null;
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

/** The translation of one submission; `show` puts the provisional text on screen. */
async function translateLine(engine: Engine, text: string, settings: RunSettings, show: (text: string) => void):
  Promise<string> {
  const { source, target, useLexicon } = settings;
  let result = text;
  if (useLexicon) {
    try {
      result = await engine.translateOffline(text, source === 'auto' ? 'fr' : source, target);
      show(result);
    } catch {
      // the host failed: the running result stays the text itself
    }
  }
  try {
    const answer = await engine.translateChatLine(text, source, target, useLexicon);
    const answered = typeof answer === 'string' && answer.trim() !== '';
    if (answered) result = answer;
    let report: IntelligibilityReport | null = null;
    if (useLexicon) report = await engine.assessIntelligibility(text, source, answer ?? null, target);
    if (!answered || report?.isIncomprehensible) {
      const rescue = await requestRescue({
        text, sourceLang: source, targetLang: target, mode: 'incomprehensible_only', useLexicon,
        intelligibility: useLexicon ? report : null,
      });
      const rescued = rescue?.translatedText;
      if (typeof rescued === 'string' && rescued !== '' &&
          (!answered || TrustedRescueEngines.includes(rescue?.engine as string)))
        result = rescued;
    }
  } catch {
    // the pipeline or the heuristics failed: the running result stays
  }
  return result;
}

// The caption and one button per language of a side of the language bar.
function LanguageGroup<C extends string>({ caption, options, selected, selectedClass, side, onChoose }: {
  caption: string;
  options: readonly LanguageOption<C>[];
  selected: C;
  selectedClass: string;
  side: 'source' | 'target';
  onChoose(code: C): void;
}) {
  return (
    <div class="language-group">
      <span class="language-caption">{caption}</span>
      {options.map((option) => (
        <button type="button" key={option.code} title={`${caption} ${option.name}`}
          class={`language-button${option.code === selected ? ` ${selectedClass}` : ''}`}
          aria-pressed={option.code === selected} aria-keyshortcuts={languageShortcut(side, option.code as SourceCode)}
          onClick={() => onChoose(option.code)}>
          {option.label}
        </button>
      ))}
    </div>
  );
}

export function TranslatorPanel({
  dragRegion, headerRight, onOpenLexicon, onInterfaceLanguageChange, fixedInterfaceLanguage, shortcutsActive = true,
  restore, onRememberable, incomingText,
}: TranslatorPanelProps) {
  const engine = useEngine();
  const [input, setInput] = useState('');
  const [output, setOutput] = useState('');
  const [languages, setLanguages] = useState<LanguageState>({ source: 'auto', target: 'fr', interfaceLanguage: 'fr' });
  const [busy, setBusy] = useState(false);
  const [copied, setCopied] = useState(false);
  const [autoCopy, setAutoCopy] = useState(true);
  const [lexiconMode, setLexiconMode] = useState(true);
  const [toast, setToast] = useState<string | null>(null);
  const [recent, setRecent] = useState<RecentTranslation[]>([]);
  const [restored, setRestored] = useState(false);
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const toastTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latestRun = useRef(0);
  // Read by callbacks that outlive the render they were made in.
  const current = useRef({ input, output, languages, autoCopy, lexiconMode, fixedInterfaceLanguage });
  current.current = { input, output, languages, autoCopy, lexiconMode, fixedInterfaceLanguage };
  const shownLanguage = () => current.current.fixedInterfaceLanguage ?? current.current.languages.interfaceLanguage;
  const mounted = useRef(true);
  useEffect(() => () => {
    mounted.current = false;
    if (toastTimer.current) clearTimeout(toastTimer.current);
  }, []);

  const strings = PanelStrings[fixedInterfaceLanguage ?? languages.interfaceLanguage];

  function showToast(message: string): void {
    if (toastTimer.current) clearTimeout(toastTimer.current);
    setToast(message);
    toastTimer.current = setTimeout(() => {
      toastTimer.current = null;
      if (mounted.current) setToast(null);
    }, ToastMs);
  }

  async function copyText(text: string, toastText?: string): Promise<void> {
    if (text === '') return;
    const texts = PanelStrings[shownLanguage()];
    try {
      await writeClipboardText(text);
    } catch {
      showToast(texts.toastClipboardRestricted);
      return;
    }
    setCopied(true);
    showToast(toastText ?? texts.toastCopied);
    setTimeout(() => {
      if (mounted.current) setCopied(false);
    }, CopiedMs);
  }

  async function submitTranslation(text: string): Promise<void> {
    const trimmed = text.trim();
    if (trimmed === '') {
      setOutput('');
      return;
    }
    // The latest submission owns the output and the busy state.
    const run = ++latestRun.current;
    const isLatest = () => run === latestRun.current;
    const { languages: chosen, lexiconMode: useLexicon, autoCopy: copyWhenDone } = current.current;
    const settings: RunSettings = { source: chosen.source, target: chosen.target, useLexicon };
    setBusy(true);
    const result = await translateLine(engine, trimmed, settings, (provisional) => {
      if (isLatest()) setOutput(provisional);
    });
    if (!isLatest() || !mounted.current) return;
    setOutput(result);
    setBusy(false);
    setRecent((lines) => withRecent(lines, { input: trimmed, output: result, source: settings.source, target: settings.target }));
    if (copyWhenDone) await copyText(result, PanelStrings[shownLanguage()].toastTranslatedCopied);
  }

  function applyChoice(choice: LanguageChoice): void {
    setLanguages({ source: choice.source, target: choice.target, interfaceLanguage: choice.interfaceLanguage });
    if (choice.notify) onInterfaceLanguageChange?.(choice.interfaceLanguage);
  }

  function swap(): void {
    const { languages: state, output: shown } = current.current;
    applyChoice(swapLanguages(state));
    if (shown !== '') {
      setInput(shown);
      setOutput('');
    }
  }

  // The language keys, wherever the focus is in the page.
  useEffect(() => {
    if (!shortcutsActive) return;
    const onKey = (event: KeyboardEvent) => {
      const shortcut = panelShortcut(event);
      if (!shortcut) return;
      event.preventDefault();
      const state = current.current.languages;
      if (shortcut.kind === 'swap') swap();
      else if (shortcut.kind === 'source') applyChoice(chooseSource(state, shortcut.code));
      else applyChoice(chooseTarget(state, shortcut.code));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  });

  // The last run's languages, toggles and recent translations, once.
  useEffect(() => {
    if (restored || restore === undefined) return;
    setRestored(true);
    if (!restore) return;
    setLanguages((old) => ({ ...old, source: restore.source, target: restore.target }));
    setAutoCopy(restore.autoCopy);
    setLexiconMode(restore.lexiconMode);
    setRecent(restore.recent);
  }, [restore, restored]);

  useEffect(() => {
    if (restored) onRememberable?.({ source: languages.source, target: languages.target, autoCopy, lexiconMode, recent });
  }, [restored, languages.source, languages.target, autoCopy, lexiconMode, recent]);

  // Alt+Shift+T: the copied text, translated as if typed and sent with Enter.
  useEffect(() => {
    if (!incomingText) return;
    setInput(incomingText.text);
    inputRef.current?.focus();
    void submitTranslation(incomingText.text);
  }, [incomingText?.serial]);

  function clearPanel(): void {
    setInput('');
    setOutput('');
    inputRef.current?.focus();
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
    setInput(result.value);
    requestAnimationFrame(() => inputRef.current?.setSelectionRange(result.caret, result.caret));
    setTimeout(() => void submitTranslation(result.value), PasteDelayMs);
  }

  const { source, target } = languages;
  const canTranslate = !busy && input.trim() !== '';
  const caption = `${strings.outputLabel.toUpperCase()} (${source === 'auto' ? 'AUTO → ' : ''}${target.toUpperCase()}) :`;
  const dragProps = dragRegion ? { 'data-drag-region': '' } : {};

  return (
    <div class="dofus-panel translator-panel">
      <div class={`dofus-header panel-header${dragRegion ? ' is-drag-region' : ''}`} {...dragProps}>
        {onOpenLexicon && (
          <button type="button" class="header-button lexicon-button" title={strings.lexiconTitle} onClick={onOpenLexicon}>
            <OpenBookIcon size={12} class="book-icon" />
            {strings.lexicon}
          </button>
        )}
        <span class="header-title">{PanelTitle}</span>
        <div class="header-right">{headerRight}</div>
      </div>

      <div class="panel-body">
        <div class="language-bar">
          <LanguageGroup caption={strings.from} options={SourceLanguages} selected={source} selectedClass="is-source"
            side="source" onChoose={(code) => applyChoice(chooseSource(current.current.languages, code))} />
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
            side="target" onChoose={(code) => applyChoice(chooseTarget(current.current.languages, code))} />
        </div>

        <div class="input-block">
          <div class="input-wrap">
            <textarea ref={inputRef} class="dofus-input panel-input" value={input}
              placeholder={strings.inputPlaceholder} aria-label={strings.inputPlaceholder}
              onInput={(event) => setInput((event.currentTarget as HTMLTextAreaElement).value)}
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
                onClick={() => setLexiconMode(!lexiconMode)}>
                <OpenBookIcon size={12} />
                {lexiconMode ? strings.lexiconOn : strings.lexiconOff}
              </button>
              <button type="button" class={`auto-toggle${autoCopy ? ' is-on' : ' is-off'}`} aria-pressed={autoCopy}
                title={strings.autoTitle} onClick={() => setAutoCopy(!autoCopy)}>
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
          <div class="output-box" data-no-drag="" aria-live="polite">
            {output !== ''
              ? <div class="output-text">{output}</div>
              : <div class="output-placeholder">{strings.outputPlaceholder}</div>}
            {output !== '' && (
              <button type="button" class={`copy-button${copied ? ' is-copied' : ''}`} title={strings.copyTitle}
                onClick={() => void copyText(output)}>
                {copied ? strings.copied : strings.copy}
              </button>
            )}
          </div>
          <RecentTranslations lines={recent} language={fixedInterfaceLanguage ?? languages.interfaceLanguage}
            onCopy={(text) => void copyText(text)} />
        </div>
      </div>

      {toast !== null && <div class="toast" role="status">{toast}</div>}
    </div>
  );
}

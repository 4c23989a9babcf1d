// The translator: languages, input, the translation and its copy. Shows the
// offline translation at once, replaces it with the pipeline's, asks the
// heuristics whether a rescue request is worth making, and copies the result.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { writeClipboardText } from '../clipboard';
import { type Engine, type IntelligibilityReport, useEngine } from '../engine';
import { type LanguageChoice, type LanguageState, chooseSource, chooseTarget, swapLanguages } from '../rules/languageChoice';
import { pasteInto } from '../rules/paste';
import {
  AutoCopyLabel, type LanguageCode, type LanguageOption, PanelStrings, PanelTitle, type SourceCode, SourceLanguages, SwapGlyph,
  TargetLanguages,
} from '../strings';
import { OpenBookIcon } from './OpenBookIcon';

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
function LanguageGroup<C extends string>({ caption, options, selected, selectedClass, onChoose }: {
  caption: string;
  options: readonly LanguageOption<C>[];
  selected: C;
  selectedClass: string;
  onChoose(code: C): void;
}) {
  return (
    <div class="language-group">
      <span class="language-caption">{caption}</span>
      {options.map((option) => (
        <button type="button" key={option.code} title={`${caption} ${option.name}`}
          class={`language-button${option.code === selected ? ` ${selectedClass}` : ''}`}
          aria-pressed={option.code === selected} onClick={() => onChoose(option.code)}>
          {option.label}
        </button>
      ))}
    </div>
  );
}

export function TranslatorPanel({ dragRegion, headerRight, onOpenLexicon, onInterfaceLanguageChange }:
  TranslatorPanelProps) {
  const engine = useEngine();
  const [input, setInput] = useState('');
  const [output, setOutput] = useState('');
  const [languages, setLanguages] = useState<LanguageState>({ source: 'auto', target: 'fr', interfaceLanguage: 'fr' });
  const [busy, setBusy] = useState(false);
  const [copied, setCopied] = useState(false);
  const [autoCopy, setAutoCopy] = useState(true);
  const [lexiconMode, setLexiconMode] = useState(true);
  const [toast, setToast] = useState<string | null>(null);
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const toastTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latestRun = useRef(0);
  // Read by callbacks that outlive the render they were made in.
  const current = useRef({ input, output, languages, autoCopy, lexiconMode });
  current.current = { input, output, languages, autoCopy, lexiconMode };
  const mounted = useRef(true);
  useEffect(() => () => {
    mounted.current = false;
    if (toastTimer.current) clearTimeout(toastTimer.current);
  }, []);

  const strings = PanelStrings[languages.interfaceLanguage];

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
    const texts = PanelStrings[current.current.languages.interfaceLanguage];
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
    if (copyWhenDone) await copyText(result, PanelStrings[current.current.languages.interfaceLanguage].toastTranslatedCopied);
  }

  function applyChoice(choice: LanguageChoice): void {
    setLanguages({ source: choice.source, target: choice.target, interfaceLanguage: choice.interfaceLanguage });
    if (choice.notify) onInterfaceLanguageChange?.(choice.interfaceLanguage);
  }

  function swap(): void {
    applyChoice(swapLanguages(languages));
    if (output !== '') {
      setInput(output);
      setOutput('');
    }
  }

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
            onChoose={(code) => applyChoice(chooseSource(current.current.languages, code))} />
          <span class="swap-control" role="button" tabIndex={0}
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
            onChoose={(code) => applyChoice(chooseTarget(current.current.languages, code))} />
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
        </div>
      </div>

      {toast !== null && <div class="toast" role="status">{toast}</div>}
    </div>
  );
}

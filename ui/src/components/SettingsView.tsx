// The settings view: remembering, the interface language, Alt+Shift+T, text
// size, window opacity, the machine-translation endpoint, and the list of
// shortcuts. Every change goes to the host at once, which applies and saves it.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { isServedPage } from '../bridge/DesktopBridge';
import { useEngine } from '../engine';
import type { SettingsChanges, SettingsState } from '../host';
import { RequestPath, readEndpoint } from '../rules/endpoint';
import { MaxTextSize, MinTextSize, TextSizeStep } from '../rules/shortcuts';
import { DesktopOnlyShortcuts, InterfaceLanguageNames, SettingsStrings } from '../settingsStrings';
import { BackButtonStrings, type LanguageCode } from '../strings';
import '../settings.css';

export interface SettingsViewProps {
  state: SettingsState;
  language: LanguageCode;
  /** Why the last change was refused or not saved, or null. */
  error: string | null;
  /** Applies and saves; may tell whether the host took the change. */
  onChange(changes: SettingsChanges): void | Promise<boolean>;
  onBack(): void;
  headerRight?: ComponentChildren;
}

const Languages: LanguageCode[] = ['fr', 'en', 'es', 'pt'];

/** What the endpoint's message line says: each kind a key of the view's strings. */
type EndpointStatus =
  | { kind: 'problem'; problem: keyof (typeof SettingsStrings)['fr']['endpointProblems'] }
  | { kind: 'saved'; reduced: boolean; empty: boolean }
  | { kind: 'testing' }
  | { kind: 'answered' }
  | { kind: 'no-answer' };

/** The text sent by the endpoint test: short, and new each time so no cached answer stands in. */
export function endpointProbe(serial: number): string {
  return `merci ${serial}`;
}

export function SettingsView({ state, language, error, onChange, onBack, headerRight }: SettingsViewProps) {
  const strings = SettingsStrings[language];
  const { settings } = state;
  const engine = useEngine();
  const [endpoint, setEndpoint] = useState(settings.mtEndpoint);
  const [endpointStatus, setEndpointStatus] = useState<EndpointStatus | null>(null);
  // A refusal of the endpoint is told beside it; the view's alert line is for the other settings.
  const [endpointOwnsError, setEndpointOwnsError] = useState(false);
  const probes = useRef(0);
  const mounted = useRef(true);
  useEffect(() => () => { mounted.current = false; }, []);
  // A refused entry stays in the field; a saved one shows what the host kept.
  useEffect(() => {
    if (endpointStatus?.kind !== 'problem') setEndpoint(settings.mtEndpoint);
  }, [settings.mtEndpoint]);

  function change(changes: SettingsChanges): void {
    setEndpointOwnsError(false);
    void onChange(changes);
  }

  // Checks the typed address, reduces a full request address to its base,
  // and saves it; true once saved.
  async function applyEndpoint(): Promise<boolean> {
    const reading = readEndpoint(endpoint);
    if (!reading.ok) {
      setEndpointStatus({ kind: 'problem', problem: reading.problem });
      return false;
    }
    setEndpointOwnsError(true);
    const saved = (await onChange({ mtEndpoint: reading.value })) !== false;
    if (!mounted.current) return saved;
    if (!saved) {
      setEndpointStatus({ kind: 'problem', problem: 'refused' });
      return false;
    }
    setEndpoint(reading.value);
    setEndpointStatus({ kind: 'saved', reduced: reading.reduced, empty: reading.value === '' });
    return true;
  }

  // Saves the typed address when it changed, then sends one short request.
  async function testEndpoint(): Promise<void> {
    if (endpoint.trim() !== settings.mtEndpoint && !(await applyEndpoint())) return;
    setEndpointStatus({ kind: 'testing' });
    probes.current += 1;
    let answered = false;
    try {
      const answer = await engine.requestMachineTranslation(endpointProbe(Date.now() % 100000 + probes.current), 'fr', 'en');
      answered = answer !== null && typeof answer?.text === 'string' && answer.text.trim() !== '';
    } catch {
      // no engine: no answer
    }
    if (mounted.current) setEndpointStatus({ kind: answered ? 'answered' : 'no-answer' });
  }

  const endpointMessage = (() => {
    if (!endpointStatus) return null;
    switch (endpointStatus.kind) {
      case 'problem': return strings.endpointProblems[endpointStatus.problem];
      case 'saved': return [endpointStatus.empty ? strings.endpointDefault : strings.endpointSaved,
        endpointStatus.reduced ? strings.endpointReduced(RequestPath) : ''].join(' ').trim();
      case 'testing': return strings.endpointTesting;
      case 'answered': return strings.endpointAnswered;
      case 'no-answer': return strings.endpointNoAnswer;
    }
  })();
  const endpointRefused = endpointStatus?.kind === 'problem';
  // The keyboard starts on the view's first setting, as the lexicon's starts on its search field.
  const firstSetting = useRef<HTMLInputElement>(null);
  useEffect(() => firstSetting.current?.focus(), []);
  // Escape goes back from anywhere in the view, also when the focused control was disabled.
  const back = useRef(onBack);
  back.current = onBack;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      back.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  // In a browser there is no global hotkey and no window opacity.
  const served = isServedPage();
  return (
    <div class="dofus-panel settings-view">
      <div class="dofus-header view-header is-drag-region" data-drag-region="">
        <button type="button" class="header-button back-button" onClick={onBack}>
          {BackButtonStrings.prefix + BackButtonStrings[language]}
        </button>
        <span class="header-title view-title">{strings.viewTitle}</span>
        <div class="header-right view-header-right">{headerRight}</div>
      </div>
      <div class="settings-body">
        {state.warning && <p class="settings-warning" role="alert">{state.warning}</p>}
        {error && !endpointOwnsError && <p class="settings-warning" role="alert">{strings.notSaved + error}</p>}

        <label class="settings-row settings-check">
          <input ref={firstSetting} class="focus-start" type="checkbox" name="remember" checked={settings.remember}
            onChange={(event) => change({ remember: event.currentTarget.checked })} />
          <span>{served ? strings.rememberInBrowser : strings.remember}</span>
        </label>
        <p class="settings-note">{served ? strings.rememberNoteInBrowser : strings.rememberNote}</p>

        <label class="settings-row">
          <span class="settings-label">{strings.interfaceLanguage}</span>
          <select class="dofus-input settings-select" name="interfaceLanguage" value={settings.interfaceLanguage}
            onChange={(event) => change({ interfaceLanguage: event.currentTarget.value as SettingsChanges['interfaceLanguage'] })}>
            <option value="follow">{strings.followChoices}</option>
            {Languages.map((code) => <option key={code} value={code}>{InterfaceLanguageNames[code]}</option>)}
          </select>
        </label>

        {!served && <label class="settings-row settings-check">
          <input type="checkbox" name="clipboardHotkey" checked={settings.clipboardHotkey}
            onChange={(event) => change({ clipboardHotkey: event.currentTarget.checked })} />
          <span>{strings.clipboardHotkey}</span>
        </label>}
        {!served && settings.clipboardHotkey && !state.clipboardHotkeyActive &&
          <p class="settings-note">{strings.hotkeyUnavailable}</p>}

        <div class="settings-row">
          <label class="settings-label" for="settings-text-size">{strings.textSize}</label>
          <input id="settings-text-size" type="range" name="textSize" min={MinTextSize} max={MaxTextSize}
            step={TextSizeStep} value={settings.textSize}
            onChange={(event) => change({ textSize: Number(event.currentTarget.value) })} />
          <span class="settings-value">{settings.textSize} %</span>
          <button type="button" class="settings-button" disabled={settings.textSize === 100}
            onClick={() => change({ textSize: 100 })}>
            {strings.reset}
          </button>
        </div>

        {!served && <div class="settings-row">
          <label class="settings-label" for="settings-opacity">{strings.opacity}</label>
          <input id="settings-opacity" type="range" name="opacity" min={30} max={100} step={5}
            value={settings.opacity}
            onChange={(event) => change({ opacity: Number(event.currentTarget.value) })} />
          <span class="settings-value">{settings.opacity} %</span>
        </div>}
        {!served && !state.composited && <p class="settings-note">{strings.opacityUnsupported}</p>}

        <div class="settings-row settings-endpoint">
          <label class="settings-label" for="settings-endpoint">{strings.endpoint}</label>
          <input id="settings-endpoint" class="dofus-input settings-field" name="mtEndpoint" type="url"
            value={endpoint} placeholder={state.defaultMtEndpoint} spellcheck={false}
            aria-invalid={endpointRefused} aria-describedby="settings-endpoint-status"
            onInput={(event) => {
              setEndpoint(event.currentTarget.value);
              if (endpointStatus?.kind !== 'testing') setEndpointStatus(null);
            }}
            onKeyDown={(event) => {
              if (event.key === 'Enter') {
                event.preventDefault();
                void applyEndpoint();
              }
            }} />
          <button type="button" class="settings-button" disabled={endpoint.trim() === settings.mtEndpoint}
            onClick={() => void applyEndpoint()}>
            {strings.apply}
          </button>
          <button type="button" class="settings-button" disabled={endpointStatus?.kind === 'testing'}
            onClick={() => void testEndpoint()}>
            {strings.endpointTest}
          </button>
        </div>
        {/* Room is kept for the message, so that it moves nothing when it comes and goes. */}
        <p id="settings-endpoint-status" class={`settings-endpoint-status${endpointRefused ? ' is-refused' : ''}`}
          role="status" aria-live="polite">
          {endpointMessage}
        </p>
        <p class="settings-note">{strings.endpointNote}</p>

        <h2 class="settings-heading">{strings.shortcuts}</h2>
        <dl class="settings-shortcuts">
          {strings.shortcutLines.filter(([keys]) => !served || !DesktopOnlyShortcuts.has(keys)).map(([keys, what]) => (
            <div key={keys} class="settings-shortcut">
              <dt><kbd>{keys}</kbd></dt>
              <dd>{what}</dd>
            </div>
          ))}
        </dl>
      </div>
    </div>
  );
}

// The settings view: remembering, the interface language, Alt+Shift+T, text
// size, window opacity, the machine-translation endpoint, and the list of
// shortcuts. Every change goes to the host at once, which applies and saves it.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import type { SettingsChanges, SettingsState } from '../host';
import { MaxTextSize, MinTextSize, TextSizeStep } from '../rules/shortcuts';
import { InterfaceLanguageNames, SettingsStrings } from '../settingsStrings';
import { BackButtonStrings, type LanguageCode } from '../strings';
import '../settings.css';

export interface SettingsViewProps {
  state: SettingsState;
  language: LanguageCode;
  /** Why the last change was refused or not saved, or null. */
  error: string | null;
  onChange(changes: SettingsChanges): void;
  onBack(): void;
  headerRight?: ComponentChildren;
}

const Languages: LanguageCode[] = ['fr', 'en', 'es', 'pt'];

export function SettingsView({ state, language, error, onChange, onBack, headerRight }: SettingsViewProps) {
  const strings = SettingsStrings[language];
  const { settings } = state;
  const [endpoint, setEndpoint] = useState(settings.mtEndpoint);
  useEffect(() => setEndpoint(settings.mtEndpoint), [settings.mtEndpoint]);
  const applyEndpoint = () => onChange({ mtEndpoint: endpoint.trim() });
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
        {error && <p class="settings-warning" role="alert">{strings.notSaved + error}</p>}

        <label class="settings-row settings-check">
          <input ref={firstSetting} type="checkbox" name="remember" checked={settings.remember}
            onChange={(event) => onChange({ remember: event.currentTarget.checked })} />
          <span>{strings.remember}</span>
        </label>
        {!settings.remember && <p class="settings-note">{strings.rememberNote}</p>}

        <label class="settings-row">
          <span class="settings-label">{strings.interfaceLanguage}</span>
          <select class="dofus-input settings-select" name="interfaceLanguage" value={settings.interfaceLanguage}
            onChange={(event) => onChange({ interfaceLanguage: event.currentTarget.value as SettingsChanges['interfaceLanguage'] })}>
            <option value="follow">{strings.followChoices}</option>
            {Languages.map((code) => <option key={code} value={code}>{InterfaceLanguageNames[code]}</option>)}
          </select>
        </label>

        <label class="settings-row settings-check">
          <input type="checkbox" name="clipboardHotkey" checked={settings.clipboardHotkey}
            onChange={(event) => onChange({ clipboardHotkey: event.currentTarget.checked })} />
          <span>{strings.clipboardHotkey}</span>
        </label>
        {settings.clipboardHotkey && !state.clipboardHotkeyActive &&
          <p class="settings-note">{strings.hotkeyUnavailable}</p>}

        <div class="settings-row">
          <label class="settings-label" for="settings-text-size">{strings.textSize}</label>
          <input id="settings-text-size" type="range" name="textSize" min={MinTextSize} max={MaxTextSize}
            step={TextSizeStep} value={settings.textSize}
            onChange={(event) => onChange({ textSize: Number(event.currentTarget.value) })} />
          <span class="settings-value">{settings.textSize} %</span>
          <button type="button" class="settings-button" disabled={settings.textSize === 100}
            onClick={() => onChange({ textSize: 100 })}>
            {strings.reset}
          </button>
        </div>

        <div class="settings-row">
          <label class="settings-label" for="settings-opacity">{strings.opacity}</label>
          <input id="settings-opacity" type="range" name="opacity" min={30} max={100} step={5}
            value={settings.opacity}
            onChange={(event) => onChange({ opacity: Number(event.currentTarget.value) })} />
          <span class="settings-value">{settings.opacity} %</span>
        </div>
        {!state.composited && <p class="settings-note">{strings.opacityUnsupported}</p>}

        <div class="settings-row settings-endpoint">
          <label class="settings-label" for="settings-endpoint">{strings.endpoint}</label>
          <input id="settings-endpoint" class="dofus-input settings-field" name="mtEndpoint" type="url"
            value={endpoint} placeholder={state.defaultMtEndpoint} spellcheck={false}
            onInput={(event) => setEndpoint(event.currentTarget.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') {
                event.preventDefault();
                applyEndpoint();
              }
            }} />
          <button type="button" class="settings-button" disabled={endpoint.trim() === settings.mtEndpoint}
            onClick={applyEndpoint}>
            {strings.apply}
          </button>
        </div>
        <p class="settings-note">{strings.endpointNote}</p>

        <h2 class="settings-heading">{strings.shortcuts}</h2>
        <dl class="settings-shortcuts">
          {strings.shortcutLines.map(([keys, what]) => (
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

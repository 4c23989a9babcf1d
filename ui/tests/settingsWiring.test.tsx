// The settings, the shortcuts, Alt+Shift+T and the recent translations in the
// page as the player meets them.
import { act, fireEvent, render, screen } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { AppRoot, RememberDelayMs } from '../src/components/AppRoot';
import { EngineContext } from '../src/engine';
import { HostContext, type Settings } from '../src/host';
import { fakeEngine } from './fakeEngine';
import { fakeSettingsHost } from './fakeSettingsHost';

const settle = () => act(async () => { await vi.advanceTimersByTimeAsync(0); });
// Effects run after the next paint.
const frame = () => act(async () => { await vi.advanceTimersByTimeAsync(120); });
const clipboard = () => navigator.clipboard.writeText as ReturnType<typeof vi.fn>;
const caption = () => document.querySelector('.output-caption')!.textContent;
const selected = (kind: 'source' | 'target') =>
  document.querySelector(`.language-button.is-${kind}`)!.textContent;

async function renderRoot(initial: Partial<Settings> = {}, engine = fakeEngine()) {
  vi.useFakeTimers();
  const fake = fakeSettingsHost(initial);
  render(
    <HostContext.Provider value={fake.host}>
      <EngineContext.Provider value={engine}><AppRoot /></EngineContext.Provider>
    </HostContext.Provider>,
  );
  await settle();
  const input = screen.getByRole('textbox') as HTMLTextAreaElement;
  return { fake, engine, input };
}

const key = (init: KeyboardEventInit) => fireEvent.keyDown(document.activeElement ?? document.body, init);

describe('language shortcuts', () => {
  it('choose through the language rules, from anywhere in the translator', async () => {
    const { input, fake } = await renderRoot();
    input.focus();
    key({ key: '2', code: 'Digit2', ctrlKey: true });            // target EN
    expect([selected('source'), selected('target')]).toEqual(['AUTO', 'EN']);
    expect(caption()).toBe('TRANSLATION (AUTO → EN) :');
    key({ key: '@', code: 'Digit2', ctrlKey: true, shiftKey: true });  // source EN = target: they trade
    expect([selected('source'), selected('target')]).toEqual(['EN', 'FR']);
    key({ key: 's', code: 'KeyS', altKey: true });               // swap
    expect([selected('source'), selected('target')]).toEqual(['FR', 'EN']);
    key({ key: '0', code: 'Digit0', ctrlKey: true });            // source auto
    expect([selected('source'), selected('target')]).toEqual(['AUTO', 'EN']);
    expect(fake.writes()).toEqual([]);  // nothing saved while remembering is off
  });

  it('are shown to assistive technology and do nothing while another view is open', async () => {
    await renderRoot();
    expect(screen.getByTitle('Vers : Português').getAttribute('aria-keyshortcuts')).toBe('Control+4');
    expect(screen.getByTitle('De : Español').getAttribute('aria-keyshortcuts')).toBe('Control+Shift+3');
    expect(screen.getByTitle('De : Auto-détection').getAttribute('aria-keyshortcuts')).toBe('Control+0');
    fireEvent.click(screen.getByRole('button', { name: 'Lexique' }));
    key({ key: '2', code: 'Digit2', ctrlKey: true });
    fireEvent.click(screen.getByRole('button', { name: '← Retour' }));
    expect(selected('target')).toBe('FR');
  });
});

describe('Ctrl+A', () => {
  it('selects inside a text field only, never the whole page', async () => {
    const { input } = await renderRoot();
    const ctrlA = (target: Element) => !fireEvent.keyDown(target, { key: 'a', code: 'KeyA', ctrlKey: true });
    expect(ctrlA(input)).toBe(false);                                        // the field selects its text
    expect(ctrlA(screen.getByRole('button', { name: 'Traduire' }))).toBe(true);  // elsewhere: nothing
    expect(ctrlA(document.body)).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Réglages et raccourcis' }));
    expect(ctrlA(screen.getByLabelText('Service de traduction automatique'))).toBe(false);
    expect(ctrlA(screen.getByRole('checkbox', { name: /Se souvenir/ }))).toBe(true);
  });
});

describe('text size', () => {
  it('Ctrl+Plus, Ctrl+Minus and Ctrl+wheel step it within 80–160 %, through the host', async () => {
    const { fake } = await renderRoot({ textSize: 150 });
    key({ key: '+', code: 'Equal', ctrlKey: true, shiftKey: true });
    await settle();
    key({ key: '+', code: 'Equal', ctrlKey: true });   // already 160: nothing to write
    await settle();
    fireEvent.wheel(window, { deltaY: 100, ctrlKey: true });
    await settle();
    fireEvent.wheel(window, { deltaY: 100 });          // no Ctrl: the page scrolls
    key({ key: '-', code: 'Minus', ctrlKey: true });
    await settle();
    expect(fake.writes()).toEqual([{ textSize: 160 }, { textSize: 150 }, { textSize: 140 }]);
  });
});

describe('settings view', () => {
  it('opens from the gear, by keyboard too, and goes back with Escape', async () => {
    const { fake } = await renderRoot();
    const gear = screen.getByRole('button', { name: 'Réglages et raccourcis' });
    expect(gear.tabIndex).toBe(0);
    fireEvent.click(gear);
    expect(document.querySelector('.settings-view .view-title')!.textContent).toBe('RÉGLAGES');
    fireEvent.change(screen.getByLabelText('Opacité de la fenêtre'), { target: { value: '80' } });
    await settle();
    expect(fake.writes()).toEqual([{ opacity: 80 }]);
    fireEvent.keyDown(screen.getByLabelText('Opacité de la fenêtre'), { key: 'Escape' });
    expect(document.querySelector('.settings-view')).toBeNull();
    expect(document.querySelector<HTMLElement>('.translator-container')!.style.display).toBe('');
  });

  it('a fixed interface language holds whatever the language choices', async () => {
    await renderRoot({ interfaceLanguage: 'es' });
    expect(caption()).toBe('TRADUCCIÓN (AUTO → FR) :');
    fireEvent.click(screen.getByTitle('A : English'));
    expect(caption()).toBe('TRADUCCIÓN (AUTO → EN) :');
    fireEvent.click(screen.getByRole('button', { name: 'Léxico' }));
    expect(document.querySelector('.view-title')!.textContent).toMatch(/^LÉXICO \(/);
  });

  it('shows the refusal of a change and the host\'s settings again', async () => {
    const { fake } = await renderRoot();
    fireEvent.click(screen.getByRole('button', { name: 'Réglages et raccourcis' }));
    const endpoint = screen.getByLabelText('Service de traduction automatique') as HTMLInputElement;
    // Refused in the page: nothing is sent to the host.
    fireEvent.input(endpoint, { target: { value: 'https://' } });
    fireEvent.click(screen.getByRole('button', { name: 'Appliquer' }));
    await settle();
    expect(fake.writes()).toEqual([]);
    expect(document.querySelector('#settings-endpoint-status')!.textContent).toBe('Adresse refusée : le nom du serveur manque.');
    // Refused by the host: told beside the field, in the interface language, and the host's settings read again.
    fake.host.writeSettings.mockRejectedValueOnce(new Error('"mtEndpoint" is refused: the address has no host'));
    fireEvent.input(endpoint, { target: { value: 'http://mt.example' } });
    fireEvent.click(screen.getByRole('button', { name: 'Appliquer' }));
    await settle();
    expect(document.querySelector('#settings-endpoint-status')!.textContent).toBe('Adresse refusée par le programme.');
    expect(endpoint.value).toBe('http://mt.example');
    expect(screen.queryByRole('alert')).toBeNull();
    expect(fake.host.readSettings).toHaveBeenCalledTimes(2);
    // Another setting's refusal still shows in the view's alert line.
    fake.host.writeSettings.mockRejectedValueOnce(new Error('cannot save'));
    fireEvent.click(screen.getByRole('checkbox', { name: /Se souvenir/ }));
    await settle();
    expect(screen.getByRole('alert').textContent).toBe('Non enregistré : cannot save');
  });
});

describe('Alt+Shift+T', () => {
  it('reads the copied text into the interface language from any view, leaving the input, and copies it under auto-copy', async () => {
    const { fake, input, engine } = await renderRoot();
    fireEvent.click(screen.getByRole('button', { name: 'Lexique' }));
    fake.emit({ type: 'translateText', text: 'hola amigos' });
    await frame();
    expect(document.querySelector('.lexicon-view')).toBeNull();
    expect(input.value).toBe('');
    expect(engine.translateChatLine).toHaveBeenCalledWith('hola amigos', 'auto', 'fr', true);
    await settle();
    expect(document.querySelector('.output-read-line')!.textContent).toBe('hola amigos');
    expect(document.querySelector('.output-text')!.textContent).toBe('online:fr:hola amigos');
    expect(clipboard()).toHaveBeenLastCalledWith('online:fr:hola amigos');
    expect(document.activeElement).toBe(input);

    fireEvent.click(screen.getByRole('button', { name: 'Auto' }));  // auto-copy off
    await act(async () => { await vi.advanceTimersByTimeAsync(3000); });  // the toast has gone
    clipboard().mockClear();
    fake.emit({ type: 'translateText', text: 'bom dia' });
    await frame();
    await settle();
    expect(document.querySelector('.output-text')!.textContent).toBe('online:fr:bom dia');
    expect(clipboard()).not.toHaveBeenCalled();
    expect(document.querySelector('.toast')).toBeNull();
  });

  it.each([
    ['an English line', 'where is the dungeon?'],
    ['a Spanish line', '¿dónde está la mazmorra?'],
  ])('with a fixed FR→EN panel reads %s into French and keeps the half-typed line', async (_name, line) => {
    const { fake, input, engine } = await renderRoot();
    input.focus();
    key({ key: '!', code: 'Digit1', ctrlKey: true, shiftKey: true });  // source FR
    key({ key: '2', code: 'Digit2', ctrlKey: true });                   // target EN
    expect([selected('source'), selected('target')]).toEqual(['FR', 'EN']);
    fireEvent.input(input, { target: { value: 'je cherche un gr' } });
    fake.emit({ type: 'translateText', text: line });
    await frame();
    await settle();
    expect(engine.translateChatLine).toHaveBeenLastCalledWith(line, 'auto', 'fr', true);
    expect(input.value).toBe('je cherche un gr');
    expect(document.querySelector('.output-read-line')!.textContent).toBe(line);
    expect(document.querySelector('.output-text')!.textContent).toBe(`online:fr:${line}`);
    expect(caption()).toBe('TRANSLATION (AUTO → FR) :');  // the interface followed the choices to English
    expect(clipboard()).toHaveBeenLastCalledWith(`online:fr:${line}`);
    const toggle = screen.getByRole('button', { name: '▸ Recent (1)' });
    fireEvent.click(toggle);
    expect(document.querySelector('.recent-languages')!.textContent).toBe('AUTO→FR');

    // The player's own line still goes out in the writing direction, without the read line.
    fireEvent.keyDown(input, { key: 'Enter' });
    await settle();
    expect(engine.translateChatLine).toHaveBeenLastCalledWith('je cherche un gr', 'fr', 'en', true);
    expect(document.querySelector('.output-read-line')).toBeNull();
    expect(caption()).toBe('TRANSLATION (EN) :');
  });
});

describe('Alt+Shift+T and the recent list with the online translation unavailable', () => {
  it('marks the draft as a draft, and a retry replaces its recent line; a click on a line keeps the keyboard in the input', async () => {
    const engine = fakeEngine();
    engine.translateChatLine.mockResolvedValueOnce(null);
    const { fake, input } = await renderRoot({}, engine);
    fake.emit({ type: 'translateText', text: 'merci' });
    await frame();
    await settle();
    const box = document.querySelector('.output-box')!;
    expect(box.classList.contains('is-offline-draft')).toBe(true);
    expect(box.querySelector('.output-text')!.textContent).toBe('offline:fr:merci');
    expect(clipboard()).toHaveBeenLastCalledWith('offline:fr:merci');
    expect(screen.getByRole('status').textContent).toBe('Brouillon hors ligne copié — traduction en ligne indisponible');
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    await settle();
    expect(box.querySelector('.output-state')).toBeNull();
    const toggle = screen.getByRole('button', { name: '▸ Récentes (1)' });
    fireEvent.mouseDown(toggle, { button: 0 });
    fireEvent.click(toggle);
    const lines = [...document.querySelectorAll<HTMLButtonElement>('.recent-line')];
    expect(lines.map((line) => line.textContent)).toEqual(['AUTO→FRonline:fr:merci']);
    fireEvent.mouseDown(lines[0], { button: 0 });
    fireEvent.click(lines[0]);
    expect(document.activeElement).toBe(input);
  });
});

describe('recent translations and remembering', () => {
  it('lists the recent results under the output; a line copies its translation again', async () => {
    const { input } = await renderRoot();
    for (const line of ['un', 'deux']) {
      fireEvent.input(input, { target: { value: line } });
      fireEvent.keyDown(input, { key: 'Enter' });
      await settle();
    }
    const toggle = screen.getByRole('button', { name: '▸ Récentes (2)' });
    fireEvent.click(toggle);
    const lines = [...document.querySelectorAll<HTMLButtonElement>('.recent-line')];
    expect(lines.map((line) => line.textContent)).toEqual(['AUTO→FRonline:fr:deux', 'AUTO→FRonline:fr:un']);
    await act(async () => { await vi.advanceTimersByTimeAsync(3000); });  // the auto-copy's marks have gone
    clipboard().mockClear();
    fireEvent.click(lines[1]);
    await settle();
    expect(clipboard()).toHaveBeenCalledWith('online:fr:un');
    // The copied mark and the toast name the recent line, not the main output.
    expect(document.querySelector('.toast')!.textContent).toBe('Traduction récente copiée');
    expect(document.querySelector('.copy-button')!.textContent).toBe('Copier');
    expect([...document.querySelectorAll('.recent-line')].map((line) => line.querySelector('.recent-copied')?.textContent))
      .toEqual([undefined, 'Copié']);
    await act(async () => { await vi.advanceTimersByTimeAsync(2200); });
    expect(document.querySelector('.recent-copied')).toBeNull();
  });

  it('while remembering is on, restores the last run and saves changes a moment later', async () => {
    const panel = {
      source: 'en' as const, target: 'pt' as const, autoCopy: false, lexiconMode: false,
      recent: [{ input: 'hello', output: 'olá', source: 'en' as const, target: 'pt' as const }],
    };
    const { fake, input } = await renderRoot({ remember: true, panel });
    expect([selected('source'), selected('target')]).toEqual(['EN', 'PT']);
    expect(screen.getByRole('button', { name: 'Auto' }).getAttribute('aria-pressed')).toBe('false');
    expect(screen.getByRole('button', { name: /Lexique : OFF/ })).toBeTruthy();
    expect(screen.getByRole('button', { name: '▸ Récentes (1)' })).toBeTruthy();
    await act(async () => { await vi.advanceTimersByTimeAsync(RememberDelayMs * 2); });
    fake.host.writeSettings.mockClear();

    fireEvent.input(input, { target: { value: 'bye' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    await settle();
    expect(fake.writes()).toEqual([]);
    await act(async () => { await vi.advanceTimersByTimeAsync(RememberDelayMs); });
    expect(fake.writes()).toEqual([{
      panel: { ...panel, recent: [{ input: 'bye', output: 'online:pt:bye', source: 'en', target: 'pt' }, ...panel.recent] },
    }]);
  });

  it('turning remembering on saves the translator as it is; off, nothing of it is written', async () => {
    const { fake } = await renderRoot();
    fireEvent.click(screen.getByTitle('Vers : Español'));
    await act(async () => { await vi.advanceTimersByTimeAsync(RememberDelayMs * 2); });
    expect(fake.writes()).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: 'Ajustes y atajos' }));
    fireEvent.click(screen.getByRole('checkbox', { name: /Recordar/ }));
    await settle();
    expect(fake.writes()).toEqual([{
      remember: true,
      panel: { source: 'auto', target: 'es', autoCopy: true, lexiconMode: true, recent: [] },
    }]);
  });
});

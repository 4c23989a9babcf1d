import { act, fireEvent, render, screen } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { describe, expect, it, vi } from 'vitest';
import { EngineContext } from '../src/engine';
import { TranslatorPanel } from '../src/components/TranslatorPanel';
import { type LanguageCode, PanelStrings } from '../src/strings';
import { ComprehensibleReport, deferred, fakeEngine } from './fakeEngine';

type FakeEngine = ReturnType<typeof fakeEngine>;

// The panel with the interface language held above it, as the root holds it.
function Holder({ onLanguage }: { onLanguage: (language: LanguageCode) => void }) {
  const [language, setLanguage] = useState<LanguageCode>('fr');
  return (
    <TranslatorPanel dragRegion onOpenLexicon={() => {}} interfaceLanguage={language}
      onInterfaceLanguageChange={(next) => { setLanguage(next); onLanguage(next); }} />
  );
}

function renderPanel(engine: FakeEngine = fakeEngine(), onLanguage = vi.fn()) {
  render(
    <EngineContext.Provider value={engine}>
      <Holder onLanguage={onLanguage} />
    </EngineContext.Provider>,
  );
  const input = screen.getByRole('textbox') as HTMLTextAreaElement;
  return { engine, input, onLanguage };
}

const clipboard = () => navigator.clipboard.writeText as ReturnType<typeof vi.fn>;
const outputText = () => document.querySelector('.output-box')!.textContent;
const caption = () => document.querySelector('.output-caption')!.textContent;
const settle = () => act(async () => { await vi.advanceTimersByTimeAsync(0); });

async function typeAndEnter(input: HTMLTextAreaElement, text: string) {
  fireEvent.input(input, { target: { value: text } });
  fireEvent.keyDown(input, { key: 'Enter' });
}

describe('TranslatorPanel', () => {
  it('starts French, auto to FR, with the placeholder and a disabled translate button', () => {
    renderPanel();
    expect(caption()).toBe('TRADUCTION (AUTO → FR) :');
    expect(screen.getByText('La traduction apparaîtra ici et sera copiée automatiquement dans votre presse-papier...'))
      .toBeTruthy();
    expect((screen.getByRole('button', { name: 'Traduire' }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByRole('button', { name: /Lexique : ON/ })).toBeTruthy();
  });

  it('shows the caption and strings of the interface language the choices lead to', () => {
    const { onLanguage } = renderPanel();
    fireEvent.click(screen.getByTitle('De : English'));   // source en, target fr, interface en
    expect(onLanguage).toHaveBeenLastCalledWith('en');
    fireEvent.click(screen.getByTitle('To : English'));   // target en = source: they trade places
    expect(caption()).toBe('TRANSLATION (EN) :');
    expect(screen.getByRole('button', { name: 'Translate' })).toBeTruthy();
    fireEvent.click(screen.getByTitle('From : Español'));
    expect(caption()).toBe('TRADUCCIÓN (EN) :');
    fireEvent.click(screen.getByTitle('De : AUTO'.replace('AUTO', 'Auto-détection')));
    expect(caption()).toBe('TRADUCCIÓN (AUTO → EN) :');
    expect(onLanguage).toHaveBeenCalledTimes(3);  // choosing auto tells no one
  });

  it('translates on Enter: offline at once, then the pipeline, then copies with the toast', async () => {
    vi.useFakeTimers();
    const engine = fakeEngine();
    const online = deferred<string | null>();
    engine.translateChatLine.mockReturnValueOnce(online.promise);
    const { input } = renderPanel(engine);
    await typeAndEnter(input, '  salut  ');
    await settle();
    expect(engine.translateOffline).toHaveBeenCalledWith('salut', 'auto', 'fr');
    expect(engine.translateChatLine).toHaveBeenCalledWith('salut', 'auto', 'fr', true);
    expect(outputText()).toContain('offline:fr:salut');
    expect(screen.getByRole('button', { name: 'Traduction...' })).toBeTruthy();
    online.resolve('Bonjour toi ');
    await settle();
    expect(engine.assessIntelligibility).toHaveBeenCalledWith('salut', 'auto', 'Bonjour toi ', 'fr');
    expect(outputText()).toContain('Bonjour toi ');
    expect(clipboard()).toHaveBeenCalledWith('Bonjour toi ');
    expect(screen.getByRole('status').textContent).toBe('Traduit & copié — Ctrl+V dans Dofus');
    expect(screen.getByRole('button', { name: 'Copié' })).toBeTruthy();
    expect(fetch).not.toHaveBeenCalled();
    await act(async () => { await vi.advanceTimersByTimeAsync(2500); });
    expect(screen.queryByRole('status')).toBeNull();
    expect(screen.getByRole('button', { name: 'Copier' })).toBeTruthy();
  });

  it('Enter on an empty or blank input empties the output and starts nothing', async () => {
    vi.useFakeTimers();
    const { engine, input } = renderPanel();
    await typeAndEnter(input, 'salut');
    await settle();
    expect(outputText()).toContain('online:fr:salut');
    clipboard().mockClear();
    for (const blank of ['', '   \n ']) {
      await typeAndEnter(input, blank);
      await settle();
      expect(document.querySelector('.output-text')).toBeNull();
    }
    expect(engine.translateChatLine).toHaveBeenCalledTimes(1);
    expect(clipboard()).not.toHaveBeenCalled();
  });

  it('Shift+Enter is an ordinary line break and Escape clears the panel', async () => {
    vi.useFakeTimers();
    const { engine, input } = renderPanel();
    fireEvent.input(input, { target: { value: 'ligne' } });
    expect(fireEvent.keyDown(input, { key: 'Enter', shiftKey: true })).toBe(true);  // not prevented
    expect(engine.translateChatLine).not.toHaveBeenCalled();
    fireEvent.keyDown(input, { key: 'Enter' });
    await settle();
    expect(outputText()).toContain('online');
    expect(fireEvent.keyDown(input, { key: 'Escape' })).toBe(false);
    expect(input.value).toBe('');
    expect(document.querySelector('.output-text')).toBeNull();
    expect(document.activeElement).toBe(input);
  });

  // [input, caret start, caret end, pasted, new input, caret]
  it.each([
    ['', 0, 0, 'bonjour', 'bonjour', 7],
    ['ab', 1, 1, 'XY', 'aXYb', 3],
    ['abcd', 1, 3, ' mid ', 'a mid d', 6],
    ['abcd', 0, 4, 'tout', 'tout', 4],
  ])('paste into %j at %i-%i', async (before, start, end, pasted, after, caret) => {
    vi.useFakeTimers();
    const { engine, input } = renderPanel();
    fireEvent.input(input, { target: { value: before } });
    input.setSelectionRange(start, end);
    const notPrevented = fireEvent.paste(input, { clipboardData: { getData: () => pasted } });
    expect(notPrevented).toBe(false);
    expect(input.value).toBe(after);
    await act(async () => { await vi.advanceTimersByTimeAsync(9); });
    expect(engine.translateChatLine).not.toHaveBeenCalled();
    await act(async () => { await vi.advanceTimersByTimeAsync(1); });
    expect(engine.translateChatLine).toHaveBeenCalledWith(after.trim(), 'auto', 'fr', true);
    // the caret goes after the pasted text on the next display frame
    await act(async () => { await vi.advanceTimersByTimeAsync(16); });
    expect([input.selectionStart, input.selectionEnd]).toEqual([caret, caret]);
  });

  it('pasting only spaces pastes normally and translates nothing', async () => {
    vi.useFakeTimers();
    const { engine, input } = renderPanel();
    expect(fireEvent.paste(input, { clipboardData: { getData: () => '   ' } })).toBe(true);
    await act(async () => { await vi.advanceTimersByTimeAsync(50); });
    expect(engine.translateChatLine).not.toHaveBeenCalled();
  });

  it('swap moves the translation into the input and empties the output', async () => {
    vi.useFakeTimers();
    const { engine, input } = renderPanel();
    await typeAndEnter(input, 'salut');
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '⇄' }));
    expect(input.value).toBe('online:fr:salut');
    expect(document.querySelector('.output-text')).toBeNull();
    expect(caption()).toBe('TRADUCTION (EN) :');  // auto/fr swapped: fr -> en
    expect(engine.translateChatLine).toHaveBeenCalledTimes(1);
    // Enter and Space on the swap control swap as well.
    const swap = screen.getByRole('button', { name: '⇄' });
    fireEvent.keyDown(swap, { key: 'Enter' });
    expect(caption()).toBe('TRANSLATION (FR) :');
    fireEvent.keyDown(swap, { key: ' ' });
    expect(caption()).toBe('TRADUCTION (EN) :');
  });

  it('with auto-copy off shows no toast and leaves the clipboard; the copy button copies with its toast', async () => {
    vi.useFakeTimers();
    const { input } = renderPanel();
    fireEvent.click(screen.getByRole('button', { name: 'Auto' }));
    expect(outputText()).toBe('La traduction apparaîtra ici. Copie automatique désactivée : elle ne sera pas copiée.');
    await typeAndEnter(input, 'salut');
    await settle();
    expect(outputText()).toContain('online:fr:salut');
    expect(clipboard()).not.toHaveBeenCalled();
    expect(screen.queryByRole('status')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Copier' }));
    await settle();
    expect(clipboard()).toHaveBeenCalledWith('online:fr:salut');
    expect(screen.getByRole('status').textContent).toBe('Copié dans le presse-papier !');
  });

  it('two copies within 2200 ms: the copied state ends 2200 ms after the first', async () => {
    vi.useFakeTimers();
    const { input } = renderPanel();
    fireEvent.click(screen.getByRole('button', { name: 'Auto' }));
    expect(outputText()).toBe('La traduction apparaîtra ici. Copie automatique désactivée : elle ne sera pas copiée.');
    await typeAndEnter(input, 'salut');
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Copier' }));
    await act(async () => { await vi.advanceTimersByTimeAsync(1000); });
    fireEvent.click(screen.getByRole('button', { name: 'Copié' }));
    await act(async () => { await vi.advanceTimersByTimeAsync(1199); });
    expect(screen.getByRole('button', { name: 'Copié' })).toBeTruthy();
    await act(async () => { await vi.advanceTimersByTimeAsync(1); });
    expect(screen.getByRole('button', { name: 'Copier' })).toBeTruthy();
    // the toast of the second copy is still up: it runs 2500 ms from the second copy
    expect(screen.getByRole('status')).toBeTruthy();
    await act(async () => { await vi.advanceTimersByTimeAsync(1300); });
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('a refused clipboard shows the restricted toast and leaves the copied state off', async () => {
    vi.useFakeTimers();
    clipboard().mockRejectedValue(new Error('denied'));
    const { input } = renderPanel();
    await typeAndEnter(input, 'salut');
    await settle();
    expect(outputText()).toContain('online:fr:salut');
    expect(screen.getByRole('status').textContent).toBe('Presse-papier restreint. Cliquez sur Copier manuellement.');
    expect(screen.getByRole('button', { name: 'Copier' })).toBeTruthy();
  });

  // Two submissions overlap; their pipeline answers arrive in the given order.
  it.each([
    ['reverse order: the older run ending last changes nothing', ['deux', 'un']],
    ['order: the older run ending first leaves the newer one busy', ['un', 'deux']],
  ])('two overlapping submissions ending in %s', async (_name, order) => {
    vi.useFakeTimers();
    const engine = fakeEngine();
    const answers = { un: deferred<string | null>(), deux: deferred<string | null>() };
    engine.translateChatLine.mockReturnValueOnce(answers.un.promise).mockReturnValueOnce(answers.deux.promise);
    const { input } = renderPanel(engine);
    await typeAndEnter(input, 'un');
    await settle();
    await typeAndEnter(input, 'deux');
    await settle();
    expect(outputText()).toContain('offline:fr:deux');
    for (const line of order) {
      answers[line as 'un' | 'deux'].resolve(line.toUpperCase());
      await settle();
      const newerDone = line === 'deux' || order[0] === 'deux';
      expect(outputText()).toContain(newerDone ? 'DEUX' : 'offline:fr:deux');
      expect(screen.getByRole('button', { name: newerDone ? 'Traduire' : 'Traduction...' })).toBeTruthy();
    }
    expect(clipboard().mock.calls).toEqual([['DEUX']]);
  });

  it.each([
    ['lexicon mode on: the offline translation stays', true, 'offline:fr:  salut'.replace('  ', '')],
    ['lexicon mode off: the trimmed input stays', false, 'salut'],
  ])('a pipeline failing outright, %s', async (_name, lexiconMode, expected) => {
    vi.useFakeTimers();
    const engine = fakeEngine();
    engine.translateChatLine.mockRejectedValue(new Error('network down'));
    const { input } = renderPanel(engine);
    if (!lexiconMode) fireEvent.click(screen.getByRole('button', { name: /Lexique : ON/ }));
    await typeAndEnter(input, '  salut ');
    await settle();
    expect(outputText()).toContain(expected);
    expect(clipboard()).toHaveBeenCalledWith(expected);
    expect(screen.getByRole('button', { name: 'Traduire' })).toBeTruthy();
    expect(engine.assessIntelligibility).not.toHaveBeenCalled();
    expect(fetch).not.toHaveBeenCalled();
    if (!lexiconMode) expect(engine.translateOffline).not.toHaveBeenCalled();
  });

  it('an empty pipeline answer asks the rescue service, which the host answers with the page markup', async () => {
    vi.useFakeTimers();
    const engine = fakeEngine();
    engine.translateChatLine.mockResolvedValue('  ');
    const { input } = renderPanel(engine);
    await typeAndEnter(input, 'xq zzv');
    await settle();
    expect(fetch).toHaveBeenCalledTimes(1);
    const [url, init] = (fetch as ReturnType<typeof vi.fn>).mock.calls[0];
    expect(url).toBe('/api/translate');
    expect(init.method).toBe('POST');
    expect(init.headers).toEqual({ 'Content-Type': 'application/json' });
    expect(init.body).toBe(JSON.stringify({
      text: 'xq zzv', sourceLang: 'auto', targetLang: 'fr', mode: 'incomprehensible_only', useLexicon: true,
      intelligibility: ComprehensibleReport,
    }));
    expect(outputText()).toContain('offline:fr:xq zzv');
  });

  // [pipeline answer, report incomprehensible, rescue answer, expected output]
  it.each([
    [null, false, { translatedText: 'rescued', engine: 'any' }, 'rescued'],
    ['online', true, { translatedText: 'rescued', engine: 'other' }, 'online'],
    ['online', true, { translatedText: 'rescued', engine: 'ai_smart_rescue' }, 'rescued'],
    ['online', true, { translatedText: 'rescued', engine: 'gemini-3.8-flash' }, 'rescued'],
    ['online', true, { translatedText: '', engine: 'ai_smart_rescue' }, 'online'],
    ['online', true, { translatedText: 42, engine: 'ai_smart_rescue' }, 'online'],
    ['online', false, { translatedText: 'rescued', engine: 'ai_smart_rescue' }, 'online'],
  ])('pipeline %j, incomprehensible %s, rescue %j -> %s', async (answer, incomprehensible, rescue, expected) => {
    vi.useFakeTimers();
    const engine = fakeEngine();
    engine.translateChatLine.mockResolvedValue(answer);
    engine.assessIntelligibility.mockResolvedValue({ ...ComprehensibleReport, isIncomprehensible: incomprehensible });
    vi.stubGlobal('fetch', vi.fn(async () => Response.json(rescue)));
    const { input } = renderPanel(engine);
    await typeAndEnter(input, 'texte');
    await settle();
    expect(outputText()).toContain(expected);
  });

  it('a rescue service that does not answer is abandoned after 3500 ms', async () => {
    vi.useFakeTimers();
    const engine = fakeEngine();
    engine.translateChatLine.mockResolvedValue(null);
    let signal: AbortSignal | undefined;
    vi.stubGlobal('fetch', vi.fn((_url: string, init: RequestInit) => new Promise((_ok, fail) => {
      signal = init.signal!;
      signal.addEventListener('abort', () => fail(new DOMException('aborted', 'AbortError')));
    })));
    const { input } = renderPanel(engine);
    await typeAndEnter(input, 'texte');
    await act(async () => { await vi.advanceTimersByTimeAsync(3499); });
    expect(signal?.aborted).toBe(false);
    expect(screen.getByRole('button', { name: 'Traduction...' })).toBeTruthy();
    await act(async () => { await vi.advanceTimersByTimeAsync(1); });
    expect(signal?.aborted).toBe(true);
    expect(outputText()).toContain('offline:fr:texte');
    expect(screen.getByRole('button', { name: 'Traduire' })).toBeTruthy();
  });

  it('settings changed during a translation do not affect it', async () => {
    vi.useFakeTimers();
    const engine = fakeEngine();
    const online = deferred<string | null>();
    engine.translateChatLine.mockReturnValueOnce(online.promise);
    const { input } = renderPanel(engine);
    await typeAndEnter(input, 'salut');
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Auto' }));
    fireEvent.click(screen.getByRole('button', { name: /Lexique : ON/ }));
    online.resolve('');
    await settle();
    expect(engine.assessIntelligibility).toHaveBeenCalled();   // lexicon mode was on at the start
    expect(clipboard()).toHaveBeenCalledWith('offline:fr:salut');  // and auto-copy too
  });

  it('shows the offline translation as a draft, not copyable, until the final text arrives', async () => {
    vi.useFakeTimers();
    const engine = fakeEngine();
    const online = deferred<string | null>();
    engine.translateChatLine.mockReturnValueOnce(online.promise);
    const { input } = renderPanel(engine);
    await typeAndEnter(input, 'salut');
    await settle();
    const box = document.querySelector('.output-box')!;
    expect(box.classList.contains('is-provisional')).toBe(true);
    expect(box.querySelector('.output-state')!.textContent).toBe('Brouillon hors ligne — traduction en ligne en cours…');
    expect((screen.getByRole('button', { name: 'Copier' }) as HTMLButtonElement).disabled).toBe(true);
    online.resolve('Salut !');
    await settle();
    expect(box.className).toBe('output-box');
    expect(box.querySelector('.output-state')).toBeNull();
    expect((screen.getByRole('button', { name: 'Copié' }) as HTMLButtonElement).disabled).toBe(false);
  });

  // [interface language (chosen as target), lexicon mode, output, state line, toast, retry caption]
  it.each([
    ['fr', true, 'offline:fr:merci', 'Brouillon hors ligne — traduction en ligne indisponible',
      'Brouillon hors ligne copié — traduction en ligne indisponible', 'Réessayer'],
    ['en', true, 'offline:en:merci', 'Offline draft — online translation unavailable',
      'Offline draft copied — online translation unavailable', 'Retry'],
    ['es', true, 'offline:es:merci', 'Borrador sin conexión — traducción en línea no disponible',
      'Borrador sin conexión copiado — traducción en línea no disponible', 'Reintentar'],
    ['pt', true, 'offline:pt:merci', 'Rascunho offline — tradução online indisponível',
      'Rascunho offline copiado — tradução online indisponível', 'Tentar de novo'],
    ['fr', false, 'merci', 'Texte non traduit — traduction en ligne indisponible',
      'Texte non traduit copié — traduction en ligne indisponible', 'Réessayer'],
    ['en', false, 'merci', 'Not translated — online translation unavailable',
      'Untranslated text copied — online translation unavailable', 'Retry'],
  ] as [LanguageCode, boolean, string, string, string, string][])(
    'online translation unavailable, interface %s, lexicon mode %s: a marked draft, copied, with a retry',
    async (language, lexiconMode, expected, state, toast, retry) => {
      vi.useFakeTimers();
      const engine = fakeEngine();
      engine.translateChatLine.mockResolvedValueOnce(null).mockRejectedValueOnce(new Error('unreachable'));
      const { input } = renderPanel(engine);
      const name = { fr: 'Français', en: 'English', es: 'Español', pt: 'Português' };
      if (language !== 'fr') fireEvent.click(screen.getByTitle(`Vers : ${name[language]}`));
      if (!lexiconMode) fireEvent.click(document.querySelector('.lexicon-toggle')!);
      await typeAndEnter(input, ' merci ');
      await settle();
      const box = document.querySelector('.output-box')!;
      expect(box.querySelector('.output-text')!.textContent).toBe(expected);
      expect(box.classList.contains(lexiconMode ? 'is-offline-draft' : 'is-untranslated')).toBe(true);
      expect(box.querySelector('.output-state-text')!.textContent).toBe(state);
      expect(clipboard()).toHaveBeenLastCalledWith(expected);
      expect(screen.getByRole('status').textContent).toBe(toast);
      expect(document.body.textContent).not.toMatch(/unreachable|error|erreur/i);
      // Enter tries again (the pipeline fails outright this time), then the retry control (it answers).
      fireEvent.keyDown(input, { key: 'Enter' });
      await settle();
      expect(engine.translateChatLine).toHaveBeenCalledTimes(2);
      expect(box.querySelector('.output-state-text')!.textContent).toBe(state);
      fireEvent.click(screen.getByRole('button', { name: retry }));
      await settle();
      expect(engine.translateChatLine).toHaveBeenCalledTimes(3);
      expect(engine.translateChatLine).toHaveBeenLastCalledWith('merci', 'auto', language, lexiconMode);
      expect(box.querySelector('.output-state')).toBeNull();
      expect(box.querySelector('.output-text')!.textContent).toBe(`online:${language}:merci`);
      expect(screen.getByRole('status').textContent).toBe(PanelStrings[language].toastTranslatedCopied);
    });

  it('drafts an automatically detected line from its own language, not as French', async () => {
    // The offline translator leaves a line it takes to be in the target language as it is.
    vi.useFakeTimers();
    const engine = fakeEngine();
    engine.translateOffline.mockImplementation(async (text, source, target) =>
      (source === target ? text : `offline:${source}>${target}:${text}`));
    engine.translateChatLine.mockResolvedValue(null);
    const { input } = renderPanel(engine);
    await typeAndEnter(input, 'selling gobball wool');
    await settle();
    expect(engine.translateOffline).toHaveBeenCalledWith('selling gobball wool', 'auto', 'fr');
    expect(document.querySelector('.output-text')!.textContent).toBe('offline:auto>fr:selling gobball wool');
    expect(clipboard()).toHaveBeenLastCalledWith('offline:auto>fr:selling gobball wool');
  });

  it('has the keyboard in the input at start and after a toggle or a language is clicked', async () => {
    vi.useFakeTimers();
    const { engine, input } = renderPanel();
    expect(document.activeElement).toBe(input);
    fireEvent.input(input, { target: { value: 'salut' } });
    for (const control of [document.querySelector('.auto-toggle')!, screen.getByTitle('Vers : English')]) {
      fireEvent.mouseDown(control, { button: 0 });
      fireEvent.click(control);
      expect(document.activeElement).toBe(input);
    }
    fireEvent.keyDown(document.activeElement!, { key: 'Enter' });
    await settle();
    expect(engine.translateChatLine).toHaveBeenCalledWith('salut', 'auto', 'en', true);
  });

  it('each language group is one Tab stop; arrow keys move within it', () => {
    renderPanel();
    const [sources, targets] = [...document.querySelectorAll<HTMLElement>('.language-group')];
    const stops = (group: HTMLElement) => [...group.querySelectorAll<HTMLButtonElement>('button')]
      .filter((button) => button.tabIndex === 0).map((button) => button.textContent);
    expect([stops(sources), stops(targets)]).toEqual([['AUTO'], ['FR']]);
    const auto = sources.querySelector('button')!;
    auto.focus();
    for (const [key, label] of [['ArrowRight', 'FR'], ['ArrowRight', 'EN'], ['ArrowLeft', 'FR'], ['End', 'PT'],
      ['ArrowRight', 'AUTO'], ['ArrowLeft', 'PT'], ['Home', 'AUTO']]) {
      fireEvent.keyDown(document.activeElement!, { key });
      expect(document.activeElement!.textContent).toBe(label);
    }
    expect(stops(sources)).toEqual(['AUTO']);  // moving the focus chooses nothing
  });
});

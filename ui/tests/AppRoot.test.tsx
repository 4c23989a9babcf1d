import { act, fireEvent, render, screen } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { AppRoot, initialInterfaceLanguage } from '../src/components/AppRoot';
import { EngineContext } from '../src/engine';
import { deferred, fakeEngine } from './fakeEngine';
import { installFakeHost } from './fakeHost';

function renderRoot(engine = fakeEngine()) {
  render(<EngineContext.Provider value={engine}><AppRoot /></EngineContext.Provider>);
  return engine;
}
const settle = () => act(async () => { await vi.advanceTimersByTimeAsync(0); });
const viewTitle = () => document.querySelector('.view-title')!.textContent;

describe('AppRoot', () => {
  it.each([['', 'fr'], ['?lang=en', 'en'], ['?lang=es&embed=1', 'es'], ['?lang=pt', 'pt'], ['?lang=de', 'fr'],
    ['?overlay_only=1', 'fr']])('interface language of %j is %s', (search, expected) => {
    expect(initialInterfaceLanguage(search)).toBe(expected);
  });

  it('opening the lexicon and coming back keeps the translator as it was', async () => {
    vi.useFakeTimers();
    renderRoot();
    const input = screen.getByRole('textbox') as HTMLTextAreaElement;
    fireEvent.input(input, { target: { value: 'salut' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    await settle();
    fireEvent.click(screen.getByTitle('Vers : English'));
    fireEvent.click(screen.getByRole('button', { name: 'Lexicon' }));
    await settle();
    expect(document.querySelector<HTMLElement>('.translator-container')!.style.display).toBe('none');
    expect(document.querySelector('.lexicon-browser')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '← Back' }));
    expect(document.querySelector('.lexicon-browser')).toBeNull();
    expect(input.value).toBe('salut');
    expect(document.querySelector('.output-text')!.textContent).toBe('online:fr:salut');
    expect(document.querySelector('.output-caption')!.textContent).toBe('TRANSLATION (AUTO → EN) :');
  });

  it('before the load the title counts 19030; after it, the entries', async () => {
    vi.useFakeTimers();
    const engine = fakeEngine();
    const load = deferred<{ total: number } | null>();
    engine.loadLexicon.mockReturnValueOnce(load.promise);
    renderRoot(engine);
    fireEvent.click(screen.getByRole('button', { name: 'Lexique' }));
    expect(viewTitle()).toBe('LEXIQUE (19030)');
    load.resolve({ total: 19014 });
    await settle();
    expect(viewTitle()).toBe('LEXIQUE (19014)');
    expect(engine.loadLexicon).toHaveBeenCalledTimes(1);
  });

  it('a failed load leaves the lexicon empty', async () => {
    vi.useFakeTimers();
    const engine = fakeEngine();
    engine.loadLexicon.mockResolvedValueOnce(null);
    renderRoot(engine);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Lexique' }));
    await settle();
    expect(viewTitle()).toBe('LEXIQUE (19030)');
    expect(screen.getByTestId('lexicon-counter').textContent).toBe('0 / 0 termes');
  });

  // [source button, back button, title]
  it.each([
    ['De : Español', '← Volver', 'LÉXICO'],
    ['De : Português', '← Voltar', 'LÉXICO'],
    ['De : English', '← Back', 'LEXICON'],
    ['De : Français', '← Retour', 'LEXIQUE'],
  ])('after %s the lexicon header shows %s and %s', async (source, back, title) => {
    vi.useFakeTimers();
    renderRoot(fakeEngine([{ fr: 'a', en: 'a', category: 'zone' }]));
    await settle();
    fireEvent.click(screen.getByTitle(source));
    fireEvent.click(document.querySelector('.lexicon-button')!);
    await settle();
    expect(screen.getByRole('button', { name: back })).toBeTruthy();
    expect(viewTitle()).toBe(`${title} (1)`);
  });

  it('window buttons keep French tooltips and call the host window', async () => {
    vi.useFakeTimers();
    const { calls } = installFakeHost();
    renderRoot();
    fireEvent.click(screen.getByTitle('De : English'));
    fireEvent.click(screen.getByTitle('Réduire (Alt+T)'));
    fireEvent.click(screen.getByTitle('Fermer'));
    await settle();
    expect(calls).toEqual(['minimize', 'close']);
  });

  it('window buttons do nothing without a host and drop refusals', async () => {
    vi.useFakeTimers();
    renderRoot();
    fireEvent.click(screen.getByTitle('Fermer'));
    const { appWindow } = installFakeHost();
    appWindow.minimize.mockRejectedValue(new Error('refused'));
    fireEvent.click(screen.getByTitle('Réduire (Alt+T)'));
    await settle();
    expect(appWindow.minimize).toHaveBeenCalled();
  });
});

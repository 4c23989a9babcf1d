import { act, fireEvent, render, screen } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { LexiconBrowser } from '../src/components/LexiconBrowser';
import { EngineContext, type LexiconSearchAnswer } from '../src/engine';
import { type FakeTerm, deferred, fakeEngine } from './fakeEngine';

const Terms: FakeTerm[] = [
  { fr: 'Bouftou Royal', en: 'Royal Gobball', es: 'Jalató Real', category: 'boss', aliases_fr: ['br', 'bouftou roi'] },
  { fr: 'Bouftou', en: 'Gobball', category: 'monster' },
  { fr: 'Bworkette', en: 'Bworkette', es: 'Bworkette', category: 'boss' },
  { fr: 'Astrub', en: 'Astrub', category: 'zone' },
];

function renderBrowser(entryCount: number, engine = fakeEngine(Terms), interfaceLanguage: 'fr' | 'en' = 'fr') {
  const view = render(
    <EngineContext.Provider value={engine}>
      <LexiconBrowser entryCount={entryCount} interfaceLanguage={interfaceLanguage} />
    </EngineContext.Provider>,
  );
  return { engine, view, search: screen.getByRole('textbox') as HTMLInputElement };
}

const counter = () => screen.getByTestId('lexicon-counter').textContent;
const settle = () => act(async () => { await vi.advanceTimersByTimeAsync(0); });
const rows = () => [...document.querySelectorAll('.results-body .results-row')].map((row) =>
  [row.querySelector('.term-fr')!.textContent, row.querySelector('.term-display')!.textContent]);

describe('LexiconBrowser', () => {
  it('before the load: counter 0 / 0, placeholder 19030, zero counts and the no-result message', async () => {
    vi.useFakeTimers();
    const { engine, search } = renderBrowser(0);
    await settle();
    expect(counter()).toBe('0 / 0 termes');
    expect(search.placeholder).toBe('Rechercher parmi 19030 termes (monstres, donjons, quêtes, équipements)...');
    expect(screen.getByText('Aucun terme trouvé pour "".')).toBeTruthy();
    expect(screen.getByText('Essayez un nom de monstre, donjon, quête, sort ou équipement.')).toBeTruthy();
    expect([...document.querySelectorAll('.category-button')].map((b) => b.textContent))
      .toEqual(['Toutes (0)', 'Monstres (0)', 'Boss (0)', 'Zones (0)']);
    fireEvent.input(search, { target: { value: 'bou' } });
    await settle();
    expect(screen.getByText('Aucun terme trouvé pour "bou".')).toBeTruthy();
    expect(engine.lexiconSearch).not.toHaveBeenCalled();
    expect(engine.lexiconCounts).not.toHaveBeenCalled();
  });

  it('after the load: counts, placeholder and results in lexicon order', async () => {
    vi.useFakeTimers();
    const { search } = renderBrowser(4);
    await settle();
    expect(counter()).toBe('4 / 4 termes');
    expect(search.placeholder).toBe('Rechercher parmi 4 termes (monstres, donjons, quêtes, équipements)...');
    expect([...document.querySelectorAll('.category-button')].map((b) => b.textContent))
      .toEqual(['Toutes (4)', 'Monstres (1)', 'Boss (2)', 'Zones (1)']);
    expect(rows()).toEqual([['Bouftou Royal', 'Royal Gobball'], ['Bouftou', 'Gobball'], ['Bworkette', 'Bworkette'],
      ['Astrub', 'Astrub']]);
    expect(screen.getByText('Alias : br, bouftou roi')).toBeTruthy();
    expect(document.querySelector('.results-footer')).toBeNull();
  });

  it('searches on every keystroke and narrows by category', async () => {
    vi.useFakeTimers();
    const { engine, search } = renderBrowser(4);
    await settle();
    fireEvent.input(search, { target: { value: 'b' } });
    fireEvent.input(search, { target: { value: 'br' } });
    await settle();
    expect(engine.lexiconSearch.mock.calls.map(([request]) => request.query)).toEqual(['', 'b', 'br']);
    expect(rows().map(([fr]) => fr)).toEqual(['Bouftou Royal']);
    fireEvent.input(search, { target: { value: 'bou' } });
    fireEvent.click(screen.getByRole('button', { name: 'Boss (2)' }));
    await settle();
    expect(engine.lexiconSearch).toHaveBeenLastCalledWith(
      { query: 'bou', category: 'boss', target: 'en', language: 'fr', limit: 150 });
    expect(counter()).toBe('1 / 4 termes');
    fireEvent.click(screen.getByRole('button', { name: 'Zones (1)' }));
    await settle();
    expect(screen.getByText('Aucun terme trouvé pour "bou".')).toBeTruthy();
  });

  it('drops the answer of a superseded search that arrives late', async () => {
    vi.useFakeTimers();
    const engine = fakeEngine(Terms);
    const { search } = renderBrowser(4, engine);
    await settle();
    const slow = deferred<LexiconSearchAnswer>();
    const fast = deferred<LexiconSearchAnswer>();
    engine.lexiconSearch.mockReturnValueOnce(slow.promise).mockReturnValueOnce(fast.promise);
    fireEvent.input(search, { target: { value: 'b' } });
    fireEvent.input(search, { target: { value: 'bw' } });
    fast.resolve({ total: 1, results: [{ fr: 'Bworkette', display: 'Bworkette', category: 'boss', categoryLabel: 'Boss', aliases_fr: [] }] });
    await settle();
    slow.resolve({ total: 3, results: [] });
    await settle();
    expect(counter()).toBe('1 / 4 termes');
    expect(rows()).toEqual([['Bworkette', 'Bworkette']]);
  });

  it('a query of only spaces searches everything, shows the clear button, and is quoted as typed', async () => {
    vi.useFakeTimers();
    const engine = fakeEngine([]);
    const { search } = renderBrowser(0, engine);
    fireEvent.input(search, { target: { value: '   ' } });
    await settle();
    expect(screen.getByText('Aucun terme trouvé pour "   ".', { normalizer: (text) => text })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '✕' }));
    expect(search.value).toBe('');
    expect(screen.queryByRole('button', { name: '✕' })).toBeNull();
  });

  it('shows the first 150 of more matches and the footer', async () => {
    vi.useFakeTimers();
    const many: FakeTerm[] = Array.from({ length: 160 }, (_, i) => ({ fr: `terme ${i}`, en: `term ${i}`, category: 'monster' }));
    renderBrowser(160, fakeEngine(many));
    await settle();
    expect(rows()).toHaveLength(150);
    expect(counter()).toBe('160 / 160 termes');
    expect(document.querySelector('.results-footer')!.textContent).toBe('Affichage des 150 premiers résultats sur 160.');
  });

  it('target ES shows the Spanish form, or the English one without it, and relabels the header', async () => {
    vi.useFakeTimers();
    renderBrowser(4);
    await settle();
    fireEvent.click(screen.getByTitle('Español'));
    await settle();
    expect(rows().slice(0, 2)).toEqual([['Bouftou Royal', 'Jalató Real'], ['Bouftou', 'GobballEN']]);
    // The English stand-in is marked as such; the Spanish form is not.
    const cells = [...document.querySelectorAll('.results-body .term-display')].slice(0, 2);
    expect(cells.map((cell) => cell.classList.contains('is-fallback'))).toEqual([false, true]);
    expect(cells[1].querySelector('.fallback-tag')!.getAttribute('title')).toBe('Pas de forme ES connue : forme anglaise');
    expect(document.querySelector('.results-header .cell-translation')!.textContent).toBe('Traduction (ES)');
  });

  it('the browser language relabels texts and categories but not the language tooltip', async () => {
    vi.useFakeTimers();
    renderBrowser(4);
    await settle();
    fireEvent.click(screen.getAllByRole('button', { name: 'EN' })[1]);
    await settle();
    expect(counter()).toBe('4 / 4 terms');
    expect(screen.getByRole('button', { name: 'Bosses (2)' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'All (4)' })).toBeTruthy();
    expect(document.querySelector('.browser-language-group')!.getAttribute('title'))
      .toBe("Langue de l'interface et des catégories");
    expect(screen.getByRole('button', { name: 'Défiler les catégories à gauche' })).toBeTruthy();
    expect(document.querySelector('.term-category')!.textContent).toBe('Bosses');
  });

  it('copies a row and keeps the check mark on that row position for 1800 ms', async () => {
    vi.useFakeTimers();
    const { search } = renderBrowser(4);
    await settle();
    const copyButtons = () => [...document.querySelectorAll<HTMLButtonElement>('.row-copy')];
    expect(copyButtons()[2].title).toBe('Copier (EN)');
    fireEvent.click(copyButtons()[2]);
    expect(navigator.clipboard.writeText).toHaveBeenCalledWith('Bworkette');
    expect(copyButtons()[2].classList.contains('is-copied')).toBe(true);
    fireEvent.input(search, { target: { value: 'b' } });  // Bouftou Royal, Bouftou, Bworkette: same third row
    await act(async () => { await vi.advanceTimersByTimeAsync(1799); });
    expect(copyButtons()[2].classList.contains('is-copied')).toBe(true);
    await act(async () => { await vi.advanceTimersByTimeAsync(1); });
    expect(copyButtons()[2].classList.contains('is-copied')).toBe(false);
    // switching the target language removes the mark at once
    fireEvent.click(copyButtons()[0]);
    fireEvent.click(screen.getByTitle('Português'));
    await settle();
    expect(copyButtons().some((button) => button.classList.contains('is-copied'))).toBe(false);
  });

  it('names the Spanish, Portuguese or alias form a result was found through, in the browser language', async () => {
    vi.useFakeTimers();
    const engine = fakeEngine(Terms);
    engine.lexiconSearch.mockImplementation(async () => ({
      total: 2,
      results: [
        { fr: 'Boufmouth', display: 'Boufmouth', displayLanguage: 'en', category: 'monster', categoryLabel: 'Monstres',
          aliases_fr: [], matched: { field: 'pt', form: 'Papatudo' } },
        { fr: 'Bouftou Royal', display: 'Royal Gobball', displayLanguage: 'en', category: 'boss', categoryLabel: 'Boss',
          aliases_fr: ['br'], matched: { field: 'alias', form: 'br' } },
      ],
    }));
    renderBrowser(4, engine);
    await settle();
    const forms = () => [...document.querySelectorAll('.matched-form')].map((line) => line.textContent);
    expect(forms()).toEqual(['trouvé par PT : Papatudo', 'Alias : br']);
    expect(rows()[0]).toEqual(['Boufmouth', 'Boufmouthtrouvé par PT : Papatudo']);
    fireEvent.click(screen.getAllByRole('button', { name: 'EN' })[1]);
    await settle();
    expect(forms()).toEqual(['found as PT: Papatudo', 'Aliases: br']);
  });

  it('the category chips are one Tab stop moved through with the arrow keys; the language row is labelled', async () => {
    vi.useFakeTimers();
    renderBrowser(4);
    await settle();
    const chips = () => [...document.querySelectorAll<HTMLButtonElement>('.category-button')];
    expect(chips().map((chip) => chip.tabIndex)).toEqual([0, -1, -1, -1]);
    chips()[0].focus();
    fireEvent.keyDown(chips()[0], { key: 'ArrowRight' });
    expect(document.activeElement).toBe(chips()[1]);
    fireEvent.keyDown(chips()[1], { key: 'End' });
    expect(document.activeElement).toBe(chips()[3]);
    fireEvent.keyDown(chips()[3], { key: 'ArrowRight' });
    expect(document.activeElement).toBe(chips()[0]);
    fireEvent.click(chips()[2]);
    expect(chips().map((chip) => chip.tabIndex)).toEqual([-1, -1, 0, -1]);

    expect(screen.getByRole('group', { name: 'Interface :' }).querySelectorAll('button')).toHaveLength(4);
    fireEvent.click(screen.getAllByRole('button', { name: 'ES' })[1]);
    await settle();
    expect(document.querySelector('#browser-language-label')!.textContent).toBe('Interfaz:');
    // The placeholder, cut in narrow windows, is whole in the field's tooltip.
    const search = screen.getByRole('textbox') as HTMLInputElement;
    expect(search.title).toBe(search.placeholder);
    expect(search.title).toMatch(/^Buscar /);
    expect(screen.getByRole('group', { name: 'Categorías' })).toBeTruthy();
  });
});

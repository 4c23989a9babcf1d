// The lexicon browser: search the engine's lexicon in any of the four
// languages, narrow it to a category, read a term's forms and copy it.
// Every keystroke searches at once; answers to superseded searches are dropped.
// The category row scrolls by its arrows, the wheel or a drag; a click on a
// category chooses it.
import { useEffect, useRef, useState } from 'preact/hooks';
import { writeClipboardText } from '../clipboard';
import { FallbackTag, FallbackTitles } from '../outputStateStrings';
import { type CategoryCount, type LexiconSearchAnswer, useEngine } from '../engine';
import { fillPieces } from '../rules/pieces';
import {
  BrowserLanguages, BrowserLanguageTooltip, BrowserTargetLanguages, CategoryScrollNames, EmptyLexiconCount,
  type LanguageCode, LexiconBrowserStrings,
} from '../strings';
import { latestWins } from '../submission';
import { useWindowShown } from '../windowShown';
import { BrowserExtraStrings } from '../browserStrings';
import { moveWithinGroup } from './groupKeys';
import { useMounted, useTimedMark } from './useFeedback';
import { CheckIcon, ChevronLeftIcon, ChevronRightIcon, CopyIcon, MagnifierIcon } from './Icons';

export const ShownResults = 150;
export const CopyConfirmationMs = 1800;
const CategoryScrollStep = 220;
/** Pointer travel (CSS pixels) after which a press on the category row drags it instead of clicking. */
export const RowDragThreshold = 5;

export interface LexiconBrowserProps {
  /** Number of lexicon entries; 0 while the lexicon is not loaded. */
  entryCount: number;
  interfaceLanguage?: LanguageCode;
  initialTarget?: LanguageCode;
}

const NoMatches: LexiconSearchAnswer = { total: 0, results: [] };

export function LexiconBrowser({ entryCount, interfaceLanguage = 'fr', initialTarget = 'en' }: LexiconBrowserProps) {
  const engine = useEngine();
  const [query, setQuery] = useState('');
  const [category, setCategory] = useState('all');
  const [target, setTarget] = useState<LanguageCode>(initialTarget);
  const [language, setLanguage] = useState<LanguageCode>(interfaceLanguage);
  const copied = useTimedMark('', CopyConfirmationMs, false);
  const [categories, setCategories] = useState<CategoryCount[]>([]);
  const [answer, setAnswer] = useState<LexiconSearchAnswer | null>(null);
  const searches = useRef(latestWins());
  const categoryRequests = useRef(latestWins());
  const rowRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  const rowDrag = useRef<{ pointerId: number; x: number; scrollLeft: number; moved: boolean } | null>(null);
  const mounted = useMounted();

  // The search field has the keyboard when the lexicon opens and each time the window is shown.
  useEffect(() => searchRef.current?.focus(), []);
  useWindowShown(() => searchRef.current?.focus());

  useEffect(() => setLanguage(interfaceLanguage), [interfaceLanguage]);

  // Category buttons: labels in the browser language, counts of the whole lexicon.
  useEffect(() => {
    const isLatest = categoryRequests.current.begin();
    const answer = entryCount > 0
      ? engine.lexiconCounts(language).then((counts) => counts.categories)
      : engine.categoryTable(language).then((table) => table.map((entry) => ({ ...entry, count: 0 })));
    answer.then((list) => {
      if (mounted.current && isLatest()) setCategories(list);
    }, () => {});
  }, [engine, entryCount, language]);

  // Results: only the answer to the latest search is shown.
  useEffect(() => {
    const isLatest = searches.current.begin();
    if (entryCount === 0) {
      setAnswer(NoMatches);
      return;
    }
    engine.lexiconSearch({ query, category, target, language, limit: ShownResults }).then((found) => {
      if (mounted.current && isLatest()) setAnswer(found);
    }, () => {});
  }, [engine, entryCount, query, category, target, language]);

  const strings = LexiconBrowserStrings[language] ?? LexiconBrowserStrings.fr;
  const extra = BrowserExtraStrings[language] ?? BrowserExtraStrings.fr;
  // Cut with an ellipsis where the field is narrow; the tooltip gives it whole.
  const placeholder = fillPieces(strings.searchPlaceholder, { n: entryCount > 0 ? entryCount : EmptyLexiconCount });
  const code = target.toUpperCase();
  const filteredCount = answer?.total ?? 0;

  function copy(text: string, key: string): void {
    void writeClipboardText(text).catch(() => {});
    copied.show(key);
  }

  function scrollCategories(direction: -1 | 1): void {
    rowRef.current?.scrollBy({ left: direction * CategoryScrollStep, behavior: 'smooth' });
  }

  function onCategoryWheel(event: WheelEvent): void {
    const row = rowRef.current;
    if (row && Math.abs(event.deltaY) > Math.abs(event.deltaX)) row.scrollLeft += event.deltaY;
  }

  // Dragging the row scrolls it; a press that does not travel stays a click.
  function pressRow(event: PointerEvent): void {
    const row = rowRef.current;
    if (event.button !== 0 || !row) return;
    rowDrag.current = { pointerId: event.pointerId, x: event.clientX, scrollLeft: row.scrollLeft, moved: false };
  }

  function dragRow(event: PointerEvent): void {
    const drag = rowDrag.current;
    const row = rowRef.current;
    if (!drag || !row || drag.pointerId !== event.pointerId) return;
    const dx = event.clientX - drag.x;
    if (!drag.moved && Math.abs(dx) < RowDragThreshold) return;
    if (!drag.moved) {
      drag.moved = true;
      try {
        row.setPointerCapture(event.pointerId);
      } catch {
        // without capture the drag follows moves over the row only
      }
    }
    row.scrollLeft = drag.scrollLeft - dx;
  }

  function releaseRow(event: PointerEvent): void {
    const drag = rowDrag.current;
    if (!drag || drag.pointerId !== event.pointerId) return;
    try {
      rowRef.current?.releasePointerCapture(event.pointerId);
    } catch {
      // not captured
    }
    // The click that ends a drag chooses nothing.
    if (!drag.moved) rowDrag.current = null;
  }

  function swallowClickAfterDrag(event: MouseEvent): void {
    if (!rowDrag.current?.moved) return;
    rowDrag.current = null;
    event.preventDefault();
    event.stopPropagation();
  }

  // The row is one Tab stop: the chosen category (or "all" when the chosen
  // one is not listed); the arrow keys move within it.
  const tabStop = category === 'all' || categories.some((entry) => entry.id === category) ? category : 'all';
  const categoryButton = (id: string, label: string, count: number, first = false) => (
    <button type="button" key={id} class={`category-button${first ? ' is-all' : ''}${category === id ? ' is-selected' : ''}`}
      aria-pressed={category === id} tabIndex={id === tabStop ? 0 : -1} onClick={() => setCategory(id)}>
      {label} <span class="category-count">({count})</span>
    </button>
  );

  return (
    <div class="lexicon-browser">
      <div class="browser-top-bar">
        <div class="browser-targets">
          <span class="browser-caption">{strings.translationLabel}</span>
          {BrowserTargetLanguages.map((option) => (
            <button type="button" key={option.code} title={option.name} aria-pressed={option.code === target}
              class={`browser-target${option.code === target ? ' is-selected' : ''}`}
              onClick={() => setTarget(option.code)}>
              {option.label}
            </button>
          ))}
        </div>
        <div class="browser-languages">
          <span class="browser-caption" id="browser-language-label">{extra.languageLabel}</span>
          <div class="browser-language-group" title={BrowserLanguageTooltip} role="group"
            aria-labelledby="browser-language-label">
            {BrowserLanguages.map((code) => (
              <button type="button" key={code} aria-pressed={code === language}
                class={`browser-language${code === language ? ' is-selected' : ''}`} onClick={() => setLanguage(code)}>
                {code.toUpperCase()}
              </button>
            ))}
          </div>
          <span class="browser-counter" data-testid="lexicon-counter">
            <b>{filteredCount}</b> / {entryCount} {strings.termsCount}
          </span>
        </div>
      </div>

      <div class="browser-search">
        <span class="search-icon"><MagnifierIcon /></span>
        <input type="text" class="search-field" value={query} ref={searchRef}
          placeholder={placeholder} aria-label={placeholder} title={query === '' ? placeholder : undefined}
          onInput={(event) => setQuery((event.currentTarget as HTMLInputElement).value)} />
        {query !== '' && (
          <button type="button" class="search-clear" onClick={() => setQuery('')}>{strings.clear}</button>
        )}
      </div>

      <div class="category-strip" data-no-drag="">
        <button type="button" class="category-scroll" aria-label={CategoryScrollNames.left}
          onClick={() => scrollCategories(-1)}>
          <ChevronLeftIcon />
        </button>
        <div class="dofus-cat-scroll category-row" ref={rowRef} onWheel={onCategoryWheel} onPointerDown={pressRow}
          onPointerMove={dragRow} onPointerUp={releaseRow} onPointerCancel={releaseRow}
          onClickCapture={swallowClickAfterDrag} onKeyDown={moveWithinGroup} role="group"
          aria-label={extra.categoriesName}>
          {categoryButton('all', strings.allCategories, entryCount, true)}
          {categories.map((entry) => categoryButton(entry.id, entry.label, entry.count))}
        </div>
        <button type="button" class="category-scroll" aria-label={CategoryScrollNames.right}
          onClick={() => scrollCategories(1)}>
          <ChevronRightIcon />
        </button>
      </div>

      <div class="results-panel" data-no-drag="">
        <div class="results-row results-header">
          <span class="cell-fr">{strings.colFr}</span>
          <span class="cell-translation">{fillPieces(strings.colTranslation, { CODE: code })}</span>
          <span class="cell-category">{strings.colCategory}</span>
          <span class="cell-action">{strings.colActions}</span>
        </div>
        <div class="results-body">
          {answer !== null && filteredCount === 0 && (
            <div class="no-result">
              <div class="no-result-message">{fillPieces(strings.noResult, { query: `"${query}".` })}</div>
              <div class="no-result-hint">{strings.noResultHint}</div>
            </div>
          )}
          {answer?.results.slice(0, ShownResults).map((row, index) => {
            const key = `${target}-${index}`;
            // The English form stands in where the term has none in the target language.
            const fallback = row.displayLanguage !== undefined && row.displayLanguage !== target;
            return (
              <div class="results-row" key={key}>
                <div class="cell-fr">
                  <div class="term-fr">{row.fr}</div>
                  {row.aliases_fr.length > 0 && (
                    <div class="term-aliases">{`${strings.aliasLabel} ${row.aliases_fr.join(', ')}`}</div>
                  )}
                </div>
                <div class={`cell-translation term-display${fallback ? ' is-fallback' : ''}`}>
                  {row.display}
                  {row.matched && (
                    <div class="matched-form" data-field={row.matched.field}>
                      {row.matched.field === 'alias'
                        ? `${strings.aliasLabel} ${row.matched.form}`
                        : extra.foundAs(row.matched.field.toUpperCase(), row.matched.form)}
                    </div>
                  )}
                  {fallback && (
                    <span class="fallback-tag" title={FallbackTitles[language](code)}>{FallbackTag}</span>
                  )}
                </div>
                <div class="cell-category term-category">{row.categoryLabel}</div>
                <div class="cell-action">
                  <button type="button" class={`row-copy${copied.value === key ? ' is-copied' : ''}`}
                    title={`${strings.copy} (${code})`} onClick={() => copy(row.display, key)}>
                    {copied.value === key ? <CheckIcon /> : <CopyIcon />}
                  </button>
                </div>
              </div>
            );
          })}
        </div>
        {filteredCount > ShownResults && (
          <div class="results-footer">{fillPieces(strings.showingFirst, { n: ShownResults, t: filteredCount })}</div>
        )}
      </div>
    </div>
  );
}

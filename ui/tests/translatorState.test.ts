import { describe, expect, it } from 'vitest';
import type { RememberedPanel } from '../src/host';
import { type PanelAction, type PanelState, initialPanelState, panelReducer } from '../src/components/translatorState';

const run = (state: PanelState, ...actions: PanelAction[]) => actions.reduce(panelReducer, state);
const reading = { text: 'hola', direction: { source: 'auto', target: 'fr' } } as const;
const shown: PanelState = {
  ...initialPanelState, input: 'typed', output: 'bonjour', outputKind: 'offline-draft', reading,
};
const remembered: RememberedPanel = {
  source: 'en', target: 'es', autoCopy: false, lexiconMode: false,
  recent: [{ input: 'hi', output: 'hola', source: 'en', target: 'es' }],
};

describe('panelReducer', () => {
  // [what, from, action, fields expected afterwards]
  const cases: [string, PanelState, PanelAction, Partial<PanelState>][] = [
    ['swap turns the shown translation into the input and drops the reading', shown,
      { type: 'swap', languages: { source: 'fr', target: 'en' } },
      { input: 'bonjour', output: '', outputKind: 'final', reading: null, languages: { source: 'fr', target: 'en' } }],
    ['swap with nothing shown keeps the input', { ...initialPanelState, input: 'typed' },
      { type: 'swap', languages: { source: 'fr', target: 'en' } }, { input: 'typed', output: '' }],
    ['an empty submission empties the output but keeps the input', shown, { type: 'clear', input: false },
      { input: 'typed', output: '', outputKind: 'final', reading: null }],
    ['Escape empties both', shown, { type: 'clear', input: true }, { input: '', output: '', reading: null }],
    ['a plain translation drops the reading shown before', { ...shown, busy: false },
      { type: 'begin', reading: null }, { reading: null, busy: true, output: 'bonjour' }],
  ];
  it.each(cases)('%s', (_what, from, action, expected) => {
    expect(panelReducer(from, action)).toMatchObject(expected);
  });

  it('applies the last run once: a later restore changes nothing', () => {
    const restored = run(initialPanelState, { type: 'restore', panel: remembered });
    expect(restored).toMatchObject({ restored: true, languages: { source: 'en', target: 'es' }, autoCopy: false });
    const changed = run(restored, { type: 'toggleAutoCopy' }, { type: 'restore', panel: { ...remembered, autoCopy: false } });
    expect(changed.autoCopy).toBe(true);
    expect(run(initialPanelState, { type: 'restore', panel: null }, { type: 'restore', panel: remembered }))
      .toEqual({ ...initialPanelState, restored: true });
  });

  it('a finished translation ends busy and puts its line first in the recent list', () => {
    const done = run({ ...initialPanelState, recent: remembered.recent },
      { type: 'begin', reading: null }, { type: 'draft', text: 'draft' },
      { type: 'done', text: 'hello', kind: 'final', line: { input: 'salut', output: 'hello', source: 'auto', target: 'en' } });
    expect(done).toMatchObject({ busy: false, output: 'hello', outputKind: 'final' });
    expect(done.recent.map((line) => line.input)).toEqual(['salut', 'hi']);
  });
});

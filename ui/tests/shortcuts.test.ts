import { describe, expect, it } from 'vitest';
import { chooseSource, chooseTarget, swapLanguages, type LanguageState } from '../src/rules/languageChoice';
import { MaxRecentTranslations, withRecent } from '../src/rules/recent';
import { type KeyPress, panelShortcut, steppedTextSize, textSizeShortcut } from '../src/rules/shortcuts';

const press = (key: string, code: string, mods: string = ''): KeyPress => ({
  key, code, ctrlKey: mods.includes('c'), shiftKey: mods.includes('s'), altKey: mods.includes('a'),
  metaKey: mods.includes('m'),
});

describe('panel shortcuts', () => {
  it.each([
    // [description, press, expected]
    ['Ctrl+1 (QWERTY)', press('1', 'Digit1', 'c'), { kind: 'target', code: 'fr' }],
    ['Ctrl+1 (AZERTY: the key types &)', press('&', 'Digit1', 'c'), { kind: 'target', code: 'fr' }],
    ['Ctrl+4 on the keypad', press('4', 'Numpad4', 'c'), { kind: 'target', code: 'pt' }],
    ['Ctrl+2', press('2', 'Digit2', 'c'), { kind: 'target', code: 'en' }],
    ['Ctrl+0', press('0', 'Digit0', 'c'), { kind: 'source', code: 'auto' }],
    ['Ctrl+Shift+3 (QWERTY types #)', press('#', 'Digit3', 'cs'), { kind: 'source', code: 'es' }],
    ['Ctrl+Shift+1 (AZERTY types 1)', press('1', 'Digit1', 'cs'), { kind: 'source', code: 'fr' }],
    ['Alt+S', press('s', 'KeyS', 'a'), { kind: 'swap' }],
    ['Alt+S with Caps Lock', press('S', 'KeyS', 'a'), { kind: 'swap' }],
    ['Alt+S where Alt types a sign', press('ß', 'KeyS', 'a'), { kind: 'swap' }],
    ['Ctrl+5: no language', press('5', 'Digit5', 'c'), null],
    ['Ctrl+Shift+0', press(')', 'Digit0', 'cs'), null],
    ['1 alone', press('1', 'Digit1'), null],
    ['Ctrl+Alt+1 (AltGr on some layouts)', press('1', 'Digit1', 'ca'), null],
    ['Super+1', press('1', 'Digit1', 'cm'), null],
    ['Alt+Shift+S', press('S', 'KeyS', 'as'), null],
    ['Ctrl+S', press('s', 'KeyS', 'c'), null],
    ['Alt+D', press('d', 'KeyD', 'a'), null],
  ])('%s', (_, key, expected) => {
    expect(panelShortcut(key)).toEqual(expected);
  });
});

describe('text size', () => {
  it.each([
    [press('+', 'Equal', 'cs'), 1],
    [press('=', 'Equal', 'c'), 1],
    [press('+', 'NumpadAdd', 'c'), 1],
    [press('-', 'Minus', 'c'), -1],
    [press('-', 'Digit6', 'c'), -1],  // AZERTY's minus sits on the 6
    [press('-', 'NumpadSubtract', 'c'), -1],
    [press('+', 'Equal'), null],
    [press('+', 'Equal', 'ca'), null],
  ])('%o gives %s', (key, expected) => {
    expect(textSizeShortcut(key)).toBe(expected);
  });

  it('steps by 10 % within 80 and 160 %', () => {
    expect(steppedTextSize(100, 1)).toBe(110);
    expect(steppedTextSize(150, 1)).toBe(160);
    expect(steppedTextSize(160, 1)).toBe(160);
    expect(steppedTextSize(90, -1)).toBe(80);
    expect(steppedTextSize(80, -1)).toBe(80);
    expect(steppedTextSize(104, -1)).toBe(90);
  });
});

describe('shortcuts keep the language rules', () => {
  // Every shortcut from every reachable state: the invariant holds (a chosen
  // source differs from the target), as the choice rules guarantee.
  it('never leaves source and target equal', () => {
    const sources = ['auto', 'fr', 'en', 'es', 'pt'] as const;
    const targets = ['fr', 'en', 'es', 'pt'] as const;
    for (const source of sources) {
      for (const target of targets) {
        if (source === target) continue;
        const state: LanguageState = { source, target, interfaceLanguage: 'fr' };
        const after = [
          ...targets.map((code) => chooseTarget(state, code)),
          ...sources.map((code) => chooseSource(state, code)),
          swapLanguages(state),
        ];
        for (const next of after) expect(next.source).not.toBe(next.target);
      }
    }
  });
});

describe('recent translations', () => {
  const line = (n: number, target: 'en' | 'fr' = 'en') =>
    ({ input: `line ${n}`, output: `out ${n}`, source: 'auto' as const, target });

  it('keeps the newest 20, newest first', () => {
    let list = [] as ReturnType<typeof withRecent>;
    for (let n = 0; n < 25; n++) list = withRecent(list, line(n));
    expect(list).toHaveLength(MaxRecentTranslations);
    expect(list[0].input).toBe('line 24');
    expect(list.at(-1)!.input).toBe('line 5');
  });

  it('moves a line translated again to the top; another target is another line; empty results are not kept', () => {
    let list = withRecent(withRecent(withRecent([], line(1)), line(2)), line(1, 'fr'));
    list = withRecent(list, { ...line(1), output: 'out 1 again' });
    expect(list.map((l) => `${l.input}>${l.target}:${l.output}`))
      .toEqual(['line 1>en:out 1 again', 'line 1>fr:out 1', 'line 2>en:out 2']);
    expect(withRecent(list, { ...line(3), output: '  ' })).toEqual(list);
  });
});

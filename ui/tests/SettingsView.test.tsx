import { act, fireEvent, render, screen } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { SettingsView } from '../src/components/SettingsView';
import { EngineContext } from '../src/engine';
import { DefaultSettings, type SettingsState } from '../src/host';
import { fakeEngine } from './fakeEngine';

// The page in a browser (parlavista-cli serve) or in the desktop window.
const page = vi.hoisted(() => ({ served: false }));
vi.mock('../src/bridge/DesktopBridge', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../src/bridge/DesktopBridge')>()),
  isServedPage: () => page.served,
}));

const state = (overrides: Partial<SettingsState> = {}): SettingsState => ({
  settings: { ...DefaultSettings },
  composited: true,
  clipboardHotkeyActive: true,
  defaultMtEndpoint: 'https://translate.googleapis.com',
  file: '/home/p/.config/parlavista/settings.json',
  warning: null,
  ...overrides,
});

function renderView(props: Partial<Parameters<typeof SettingsView>[0]> = {}) {
  const onChange = vi.fn();
  const onBack = vi.fn();
  render(<SettingsView state={state()} language="fr" error={null} onChange={onChange} onBack={onBack} {...props} />);
  return { onChange, onBack };
}

describe('SettingsView', () => {
  it('sends each change as the host expects it', () => {
    const { onChange } = renderView();
    fireEvent.click(screen.getByRole('checkbox', { name: /Se souvenir/ }));
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'pt' } });
    fireEvent.click(screen.getByRole('checkbox', { name: /Alt\+Shift\+T/ }));
    fireEvent.change(screen.getByLabelText('Taille du texte'), { target: { value: '140' } });
    fireEvent.change(screen.getByLabelText('Opacité de la fenêtre'), { target: { value: '75' } });
    const endpoint = screen.getByLabelText('Service de traduction automatique');
    fireEvent.input(endpoint, { target: { value: '  http://10.0.0.2:8080/mt ' } });
    fireEvent.keyDown(endpoint, { key: 'Enter' });
    expect(onChange.mock.calls.map(([changes]) => changes)).toEqual([
      { remember: true }, { interfaceLanguage: 'pt' }, { clipboardHotkey: false }, { textSize: 140 }, { opacity: 75 },
      { mtEndpoint: 'http://10.0.0.2:8080/mt' },
    ]);
  });

  it.each(['fr', 'en', 'es', 'pt'] as const)('offers in a browser (%s) only what a browser page has', (language) => {
    page.served = true;
    try {
      renderView({ language });
    } finally {
      page.served = false;
    }
    expect(document.querySelector('input[name=clipboardHotkey]')).toBeNull();
    expect(document.querySelector('input[name=opacity]')).toBeNull();
    // No window, global hotkey or opacity named anywhere in the view.
    const text = document.querySelector('.settings-view')!.textContent!;
    expect(text).not.toMatch(/Alt\+T|Alt\+Shift\+T|opaci/i);
    expect(text).not.toMatch(/fen[êe]tre|window|ventana|janela/i);
    expect([...document.querySelectorAll('.settings-shortcut kbd')].map((key) => key.textContent)).toEqual([
      'Ctrl+1 … Ctrl+4', 'Ctrl+Shift+1 … 4', 'Ctrl+0', 'Alt+S', 'Ctrl+Plus / Ctrl+Minus / Ctrl+molette',
    ].map((keys) => (language === 'fr' ? keys : expect.any(String))));
    expect(document.querySelectorAll('.settings-shortcut')).toHaveLength(5);
  });

  it('resets the text size, and offers it only when it differs', () => {
    const { onChange } = renderView({ state: state({ settings: { ...DefaultSettings, textSize: 130 } }) });
    fireEvent.click(screen.getByRole('button', { name: 'Réinitialiser' }));
    expect(onChange).toHaveBeenLastCalledWith({ textSize: 100 });
    render(<SettingsView state={state()} language="en" error={null} onChange={vi.fn()} onBack={vi.fn()} />);
    expect((screen.getByRole('button', { name: 'Reset' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it.each([
    ['fr', 'RÉGLAGES', '← Retour', 'Raccourcis'],
    ['en', 'SETTINGS', '← Back', 'Shortcuts'],
    ['es', 'AJUSTES', '← Volver', 'Atajos'],
    ['pt', 'DEFINIÇÕES', '← Voltar', 'Atalhos'],
  ] as const)('speaks %s', (language, title, back, shortcuts) => {
    renderView({ language });
    expect(document.querySelector('.view-title')!.textContent).toBe(title);
    expect(screen.getByRole('button', { name: back })).toBeTruthy();
    expect(screen.getByRole('heading').textContent).toBe(shortcuts);
    expect(document.querySelectorAll('.settings-shortcut')).toHaveLength(7);
  });

  it('says where opacity shows no effect, where the hotkey is held elsewhere, and what went wrong', () => {
    renderView({
      state: state({ composited: false, clipboardHotkeyActive: false, warning: 'settings file x is malformed' }),
      error: '"mtEndpoint" is refused: the address must start with http:// or https://',
    });
    expect(screen.getByText(/le gestionnaire de fenêtres ne fait pas de composition/)).toBeTruthy();
    expect(screen.getByText(/un autre programme utilise Alt\+Shift\+T/)).toBeTruthy();
    expect(screen.getAllByRole('alert').map((alert) => alert.textContent)).toEqual([
      'settings file x is malformed',
      'Non enregistré : "mtEndpoint" is refused: the address must start with http:// or https://',
    ]);
  });

  it('starts on its first setting, is left with Escape or the back button; every control is reachable by keyboard', () => {
    const { onBack } = renderView();
    expect(document.activeElement).toBe(screen.getByRole('checkbox', { name: /Se souvenir/ }));
    fireEvent.keyDown(screen.getByRole('checkbox', { name: /Se souvenir/ }), { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: '← Retour' }));
    expect(onBack).toHaveBeenCalledTimes(2);
    const controls = [...document.querySelectorAll('.settings-view input, .settings-view select, .settings-view button')];
    expect(controls.length).toBeGreaterThanOrEqual(8);
    for (const control of controls) expect((control as HTMLElement).tabIndex).toBe(0);
  });

  describe('the machine-translation address', () => {
    const settle = () => act(async () => { await Promise.resolve(); await Promise.resolve(); });
    const field = () => document.querySelector<HTMLInputElement>('#settings-endpoint')!;
    const status = () => document.querySelector('#settings-endpoint-status')!;

    function renderEndpoint(saves: boolean | ((changes: object) => boolean) = true, language: 'fr' | 'pt' = 'fr') {
      const engine = fakeEngine();
      const onChange = vi.fn(async (changes: object) => (typeof saves === 'function' ? saves(changes) : saves));
      render(
        <EngineContext.Provider value={engine}>
          <SettingsView state={state()} language={language} error={null} onChange={onChange} onBack={vi.fn()} />
        </EngineContext.Provider>,
      );
      return { engine, onChange };
    }

    async function apply(text: string) {
      fireEvent.input(field(), { target: { value: text } });
      fireEvent.keyDown(field(), { key: 'Enter' });
      await settle();
    }

    it.each([
      ['translate.example', 'Adresse refusée : elle doit commencer par http:// ou https://.'],
      ['https://', 'Adresse refusée : le nom du serveur manque.'],
      ['http://a b', 'Adresse refusée : elle ne doit contenir ni espace ni caractère de contrôle.'],
      ['http://host/x?y=1', 'Adresse refusée : elle ne doit contenir ni « ? » ni « # ».'],
      ['http://u:p@host', 'Adresse refusée : elle ne doit contenir ni nom d’utilisateur ni mot de passe.'],
      ['http://host:99999', 'Adresse refusée : le port n’est pas valable.'],
      ['http://[::1', 'Adresse refusée : un « [ » n’est pas fermé.'],
    ])('refuses %s in the interface language, keeping it in the field, marked', async (typed, message) => {
      const { onChange } = renderEndpoint();
      const before = status().getBoundingClientRect().height;
      await apply(typed);
      expect(onChange).not.toHaveBeenCalled();
      expect(field().value).toBe(typed);
      expect(field().getAttribute('aria-invalid')).toBe('true');
      expect(status().textContent).toBe(message);
      expect(status().classList.contains('is-refused')).toBe(true);
      expect(status().getBoundingClientRect().height).toBe(before);
      expect(status().textContent).not.toMatch(/mtEndpoint/);
    });

    it('reduces a full request address to its base with a note, and confirms the save', async () => {
      const { onChange } = renderEndpoint();
      await apply('http://127.0.0.1:8080/mt/translate_a/single?client=gtx&sl=fr');
      expect(onChange).toHaveBeenLastCalledWith({ mtEndpoint: 'http://127.0.0.1:8080/mt' });
      expect(field().value).toBe('http://127.0.0.1:8080/mt');
      expect(field().getAttribute('aria-invalid')).toBe('false');
      expect(status().textContent)
        .toBe('Enregistré. Chemin de requête « /translate_a/single » retiré : le programme l’ajoute lui-même.');
      await apply('http://10.0.0.2');
      expect(status().textContent).toBe('Enregistré.');
    });

    it('a refusal by the host is told without the setting\'s name, and the entry stays', async () => {
      renderEndpoint(false, 'pt');
      await apply('http://mt.example');
      expect(status().textContent).toBe('Endereço recusado pelo programa.');
      expect(field().value).toBe('http://mt.example');
      expect(field().getAttribute('aria-invalid')).toBe('true');
    });

    it('Test saves a changed address, sends one short request and says whether the service answered', async () => {
      const { engine, onChange } = renderEndpoint();
      fireEvent.input(field(), { target: { value: 'http://mt.example/' } });
      fireEvent.click(screen.getByRole('button', { name: 'Tester' }));
      await settle();
      await settle();
      expect(onChange).toHaveBeenCalledWith({ mtEndpoint: 'http://mt.example/' });
      expect(engine.requestMachineTranslation).toHaveBeenCalledTimes(1);
      expect(engine.requestMachineTranslation.mock.calls[0][0]).toMatch(/^merci \d+$/);
      expect(status().textContent).toBe('Le service a répondu comme le service par défaut.');
      engine.requestMachineTranslation.mockResolvedValueOnce(null);
      fireEvent.click(screen.getByRole('button', { name: 'Tester' }));
      await settle();
      await settle();
      expect(engine.requestMachineTranslation).toHaveBeenCalledTimes(2);
      expect(status().textContent).toBe('Pas de réponse comme celle du service par défaut : vérifiez l’adresse.');
    });
  });

  it('describes what is always kept and what only with Remember on, whether it is on or off', () => {
    renderView();
    const note = 'Toujours conservés : langue de l’interface, Alt+Shift+T, taille du texte, opacité et service de '
      + 'traduction. Seulement avec cette option : langues, options, traductions récentes et fenêtre.';
    expect(screen.getByText(note)).toBeTruthy();
    render(<SettingsView state={state({ settings: { ...DefaultSettings, remember: true } })} language="fr" error={null}
      onChange={vi.fn()} onBack={vi.fn()} />);
    expect(screen.getAllByText(note)).toHaveLength(2);
  });

  it('names the keys as printed on them in every language', () => {
    const keysIn = (language: 'fr' | 'en' | 'es' | 'pt') => {
      renderView({ language });
      const keys = [...document.querySelectorAll('.settings-shortcut kbd')].map((key) => key.textContent!);
      document.body.innerHTML = '';
      return keys;
    };
    const english = keysIn('en');
    for (const language of ['fr', 'es', 'pt'] as const) {
      const keys = keysIn(language);
      // Only the wheel, which is no key, is named in the language.
      expect(keys.map((key) => key.replace(/ \/ Ctrl\+\S+$/, ''))).toEqual(english.map((key) => key.replace(/ \/ Ctrl\+\S+$/, '')));
      for (const key of keys) expect(key).toMatch(/^(?:(?:Ctrl|Alt|Shift|Plus|Minus|[0-9S T]|…|\+| \/ )|molette|rueda|roda|wheel)+$/);
    }
  });
});

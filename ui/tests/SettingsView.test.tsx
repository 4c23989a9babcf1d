import { fireEvent, render, screen } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { SettingsView } from '../src/components/SettingsView';
import { DefaultSettings, type SettingsState } from '../src/host';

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
});

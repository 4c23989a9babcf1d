// The notice the page shows when the host loaded it again after its process ended.
import { act, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../src/components/AppRoot';
import { ViewRestartedNoticeMs } from '../src/components/ViewRestartedNotice';
import { EngineContext } from '../src/engine';
import { HostContext, type Settings } from '../src/host';
import { fakeEngine } from './fakeEngine';
import { fakeSettingsHost } from './fakeSettingsHost';

const advance = (ms: number) => act(async () => { await vi.advanceTimersByTimeAsync(ms); });
const notice = () => document.querySelector('.view-restarted-notice');

async function renderRoot(initial: Partial<Settings> = {}) {
  vi.useFakeTimers();
  const fake = fakeSettingsHost(initial);
  render(
    <HostContext.Provider value={fake.host}>
      <EngineContext.Provider value={fakeEngine()}><AppRoot /></EngineContext.Provider>
    </HostContext.Provider>,
  );
  await advance(0);
  return fake;
}

afterEach(() => { vi.useRealTimers(); });

describe('after the page was loaded again', () => {
  it('says so in one line, in the interface language, until clicked', async () => {
    const cases: [Partial<Settings>, string][] = [
      [{}, 'L’affichage s’est arrêté et a été relancé.'],
      [{ interfaceLanguage: 'en' }, 'The view stopped and was restarted.'],
      [{ interfaceLanguage: 'es' }, 'La vista se detuvo y se ha reiniciado.'],
      [{ interfaceLanguage: 'pt' }, 'A vista parou e foi reiniciada.'],
    ];
    for (const [settings, text] of cases) {
      const fake = await renderRoot(settings);
      expect(notice()).toBeNull();
      fake.emit({ type: 'viewRestarted' });
      await advance(0);
      expect(screen.getByRole('status').textContent).toBe(text);
      fireEvent.click(notice()!);
      await advance(0);
      expect(notice()).toBeNull();
      document.body.innerHTML = '';
    }
  });

  it('goes away by itself and leaves the translator as a fresh page has it', async () => {
    const fake = await renderRoot();
    fake.emit({ type: 'viewRestarted' });
    await advance(0);
    expect(notice()).not.toBeNull();
    expect((screen.getByRole('textbox') as HTMLTextAreaElement).value).toBe('');
    await advance(ViewRestartedNoticeMs - 100);
    expect(notice()).not.toBeNull();
    await advance(200);
    expect(notice()).toBeNull();
    // Later events still arrive: Alt+Shift+T reads its line into the output.
    fake.emit({ type: 'translateText', text: 'salut' });
    await advance(120);
    await advance(0);
    expect(document.querySelector('.output-read-line')?.textContent).toBe('salut');
  });
});

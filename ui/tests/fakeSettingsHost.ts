// A stand-in for the host's own methods: settings kept in memory, writes
// recorded, events handed over by the test.
import { vi } from 'vitest';
import { DefaultSettings, type Host, type HostEvent, type Settings, type SettingsState } from '../src/host';
import { deferred, type Deferred } from './fakeEngine';

export function fakeSettingsHost(initial: Partial<Settings> = {}) {
  let state: SettingsState = {
    settings: { ...DefaultSettings, ...initial },
    composited: true,
    clipboardHotkeyActive: true,
    defaultMtEndpoint: 'https://translate.googleapis.com',
    file: '/tmp/settings.json',
    warning: null,
  };
  let waiting: Deferred<HostEvent | null> | null = null;
  const queued: HostEvent[] = [];
  const host = {
    readSettings: vi.fn<Host['readSettings']>(async () => state),
    writeSettings: vi.fn<Host['writeSettings']>(async (changes) => {
      state = { ...state, settings: { ...state.settings, ...changes } };
      if (changes.remember === false) delete state.settings.panel;
      return state;
    }),
    nextEvent: vi.fn<Host['nextEvent']>(() => {
      const event = queued.shift();
      if (event) return Promise.resolve(event);
      waiting = deferred();
      return waiting.promise;
    }),
  } satisfies Host;
  return {
    host,
    /** Hands an event to the page, as Alt+Shift+T does. */
    emit(event: HostEvent) {
      if (waiting) {
        const call = waiting;
        waiting = null;
        call.resolve(event);
      } else {
        queued.push(event);
      }
    },
    writes: () => host.writeSettings.mock.calls.map(([changes]) => changes),
  };
}

import { afterEach, describe, expect, it, vi } from 'vitest';
import { TokenHeader, createHttpBridge, servedToken } from '../src/bridge/HttpBridge';

const token = '0123456789abcdef0123456789abcdef';

afterEach(() => {
  vi.unstubAllGlobals();
  sessionStorage.clear();
  history.replaceState(null, '', '/');
});

describe('servedToken', () => {
  it('takes the token from the fragment, clears it from the address and keeps it over a reload', () => {
    history.replaceState(null, '', `/#token=${token}`);
    expect(servedToken()).toBe(token);
    expect(location.hash).toBe('');
    expect(servedToken()).toBe(token);
  });

  it.each([
    ['no fragment', '/'],
    ['a token of the wrong length', `/#token=${token}0`],
    ['a token that is not hex', `/#token=${'z'.repeat(32)}`],
  ])('is null with %s', (_what, address) => {
    history.replaceState(null, '', address);
    expect(servedToken()).toBeNull();
  });
});

describe('createHttpBridge', () => {
  function stubFetch(status: number, body: string) {
    const fetch = vi.fn(async () => new Response(body, { status, headers: { 'Content-Type': 'application/json' } }));
    vi.stubGlobal('fetch', fetch);
    return fetch;
  }

  it('posts the parameters to /api/engine/<function> with the token header and resolves with the result', async () => {
    const fetch = stubFetch(200, '{"total":3,"results":[]}');
    const bridge = createHttpBridge(token);
    await expect(bridge.engine.lexiconSearch!({ query: 'bouftou' })).resolves.toEqual({ total: 3, results: [] });
    expect(fetch).toHaveBeenCalledWith('/api/engine/lexiconSearch', expect.objectContaining({
      method: 'POST', body: '{"query":"bouftou"}', headers: expect.objectContaining({ [TokenHeader]: token }),
    }));
  });

  it('resolves with a null result', async () => {
    stubFetch(200, 'null');
    await expect(createHttpBridge(token).engine.translateChatLine!({ text: 'salut' })).resolves.toBeNull();
  });

  it.each([
    [422, '{"error":"unknown language \\"xx\\""}', 'unknown language "xx"'],
    [403, '{"error":"missing or wrong token"}', 'missing or wrong token'],
    [502, '<html>bad gateway</html>', 'the server answered 502 without JSON'],
    [500, '{}', 'the server answered 500'],
  ])('rejects a %i answer with the message the page shows', async (status, body, message) => {
    stubFetch(status, body);
    await expect(createHttpBridge(token).engine.lexiconCounts!({ language: 'xx' })).rejects.toThrow(message);
  });

  it('offers the settings calls only: no host events in a browser', () => {
    const { host } = createHttpBridge(token);
    expect(Object.keys(host).sort()).toEqual(['readSettings', 'writeSettings']);
  });
});

// The bridge of a page served by `parlavista-cli serve` to a browser: the same
// `engine` and `host` namespaces as the desktop bridge, each call a POST to
// /api/engine/<function> or /api/host/<method> with the parameters as the JSON
// body. The answer is the result's JSON, or {error} with the message the
// desktop bridge rejects with. The server wants this run's token on every
// call: it comes in the address's fragment (#token=...), which the browser
// never sends anywhere, and the page keeps it for the tab's life so that a
// reload still has it. There is no window to move or resize here.

type Call = (params?: object) => Promise<unknown>;
type Namespace = Record<string, Call | undefined>;

export interface HttpBridge {
  engine: Namespace;
  host: Namespace;
}

export const TokenHeader = 'X-Parlavista-Token';
const TokenKey = 'parlavista.serveToken';
const TokenPattern = /^[0-9a-f]{32}$/;

// The settings calls a browser page can make; the host's events (Alt+Shift+T,
// a restarted view) do not exist here.
const HostMethods = ['readSettings', 'writeSettings'] as const;

function storage(): Storage | null {
  try {
    return globalThis.sessionStorage ?? null;
  } catch {
    return null;
  }
}

/**
 * The token this page was opened with: taken from the address's fragment
 * (which is then cleared from the address bar) or kept from an earlier load of
 * the same tab. Null on a page that was not served with one.
 */
export function servedToken(): string | null {
  const location = globalThis.location;
  if (!location || location.protocol !== 'http:') return null;
  const fromAddress = new URLSearchParams(location.hash.replace(/^#/, '')).get('token');
  if (fromAddress && TokenPattern.test(fromAddress)) {
    storage()?.setItem(TokenKey, fromAddress);
    try {
      globalThis.history?.replaceState(null, '', location.pathname + location.search);
    } catch {
      // the fragment stays in the address bar; the token is kept all the same
    }
    return fromAddress;
  }
  const kept = storage()?.getItem(TokenKey) ?? null;
  return kept && TokenPattern.test(kept) ? kept : null;
}

async function post(path: string, token: string, params: object | undefined): Promise<unknown> {
  const response = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', [TokenHeader]: token },
    body: JSON.stringify(params ?? {}),
    cache: 'no-store',
  });
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    throw new Error(`the server answered ${response.status} without JSON`);
  }
  if (!response.ok) {
    const message = (body as { error?: unknown } | null)?.error;
    throw new Error(typeof message === 'string' ? message : `the server answered ${response.status}`);
  }
  return body;
}

export function createHttpBridge(token: string): HttpBridge {
  // Any engine function name goes to the server, which answers an unknown one
  // as the desktop bridge does.
  const engine = new Proxy({} as Namespace, {
    get: (_target, name) =>
      typeof name === 'string' ? (params?: object) => post(`/api/engine/${encodeURIComponent(name)}`, token, params)
        : undefined,
  });
  const host: Namespace = {};
  for (const name of HostMethods) host[name] = (params?: object) => post(`/api/host/${name}`, token, params);
  return { engine, host: Object.freeze(host) };
}

// Reading the machine-translation address the player types: the same checks
// the host makes before it takes an address, so that a refusal can be told in
// the interface language, and a full request address (one that goes on with
// the request path "/translate_a/single", perhaps with its query) reduced to
// the base the program adds that path to.

export const RequestPath = '/translate_a/single';

export type EndpointProblem = 'scheme' | 'spaces' | 'query' | 'credentials' | 'bracket' | 'host' | 'port';

export type EndpointReading =
  | { ok: true; value: string; reduced: boolean }
  | { ok: false; problem: EndpointProblem };

export function readEndpoint(typed: string): EndpointReading {
  let value = typed.trim();
  if (value === '') return { ok: true, value, reduced: false };
  let reduced = false;
  const at = value.toLowerCase().indexOf(RequestPath);
  if (at >= 0) {
    const after = value.slice(at + RequestPath.length);
    if (after === '' || after === '/' || after.startsWith('?') || after.startsWith('#')) {
      value = value.slice(0, at);
      reduced = true;
    }
  }
  const scheme = /^https?:\/\//i.exec(value);
  if (!scheme) return { ok: false, problem: 'scheme' };
  // Control characters and spaces, as the host refuses them.
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u0020\u007f]/.test(value)) return { ok: false, problem: 'spaces' };
  if (/[?#]/.test(value)) return { ok: false, problem: 'query' };
  const rest = value.slice(scheme[0].length);
  const slash = rest.indexOf('/');
  const authority = slash < 0 ? rest : rest.slice(0, slash);
  if (authority.includes('@')) return { ok: false, problem: 'credentials' };
  let host: string;
  if (authority.startsWith('[')) {
    const close = authority.indexOf(']');
    if (close < 0) return { ok: false, problem: 'bracket' };
    host = authority.slice(0, close + 1);
  } else {
    const colon = authority.indexOf(':');
    host = colon < 0 ? authority : authority.slice(0, colon);
  }
  if (host === '' || host === '[]') return { ok: false, problem: 'host' };
  const port = authority.slice(host.length);
  if (port !== '') {
    const digits = port.slice(1);
    if (port[0] !== ':' || !/^[0-9]{1,5}$/.test(digits) || Number(digits) > 65535) return { ok: false, problem: 'port' };
  }
  return { ok: true, value, reduced };
}

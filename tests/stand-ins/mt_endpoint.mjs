// A stand-in for the machine-translation endpoint, served on 127.0.0.1 for the
// end-to-end tests of the programs (point them at `url`, by option or by
// PARLAVISTA_MT_ENDPOINT). The test says how to answer; the stand-in records
// every request and writes the answer as the endpoint does: the translated
// segments in element 0, the detected language in element 2.
//
//   const endpoint = await startMtEndpoint(({ q, sl, tl }) => ...);
//
// The answer function gets the request's text `q`, its languages `sl` and
// `tl` and its raw `url`, and returns one of:
//   'text' or { text, detected = 'fr', delayMs = 0 }   a translation
//   { status }                                        that status, no body
//   { contentType, body }                             a body that is no answer
//   { trickle: true }                                 the head, then a few blank bytes
//                                                     every 250 ms, never the end
import { createServer } from 'node:http';

export async function startMtEndpoint(answer) {
  const urls = [];   // every request's path and query, as sent
  const texts = [];  // every request's text (q)
  const server = createServer((request, response) => {
    const query = new URL(request.url, 'http://127.0.0.1').searchParams;
    const q = query.get('q');
    urls.push(request.url);
    texts.push(q);
    let reply = answer({ q, sl: query.get('sl'), tl: query.get('tl'), url: request.url });
    if (typeof reply === 'string') reply = { text: reply };
    if (reply.trickle) {
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.flushHeaders();
      // Enough bytes that the client never gives the body up as stalled: only
      // its own overall deadline, or its end, closes the request.
      const timer = setInterval(() => response.write(' '.repeat(128)), 250);
      response.on('close', () => clearInterval(timer));
      return;
    }
    if (reply.status !== undefined) return void response.writeHead(reply.status).end();
    if (reply.body !== undefined) return void response.writeHead(200, { 'Content-Type': reply.contentType }).end(reply.body);
    const send = () => {
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.end(JSON.stringify([[[reply.text, q, null, null, 1]], null, reply.detected ?? 'fr']));
    };
    if (reply.delayMs) setTimeout(send, reply.delayMs);
    else send();
  });
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    urls,
    texts,
    // Stops listening and drops the connections still open (a trickled answer).
    close() {
      server.close();
      server.closeAllConnections();
    },
  };
}

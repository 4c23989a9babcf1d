// Bridge transport on WebKitGTK: the script message handler "parlavista"
// (registered with reply), whose postMessage promise resolves with the host's
// reply text. Evaluates to null where the handler is missing (a page that is
// not the program's own), and the bridge then stays away.
(() => {
  const handler = window.webkit?.messageHandlers?.parlavista;
  if (!handler) return null;
  let receive = () => {};
  return {
    send: (text) => handler.postMessage(text).then((reply) => receive(reply)),
    onMessage: (callback) => { receive = callback; },
  };
})()

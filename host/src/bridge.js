// Host bridge, injected into the program's own page before the page's script.
// The host calls it with the platform's transport, the list of engine
// function names and the list of the host's own method names. Every call sends {id, method, params} as JSON text and the
// host answers with {id, ok, result} or {id, ok: false, error}; the call's
// promise settles with the answer that carries its id.
//
// The transport is the only platform-specific piece (linux/webkit_transport.js
// on WebKitGTK; a WebView2 backend would wrap window.chrome.webview):
//   send(text)          hands one message to the host; may return a promise,
//                       whose rejection rejects the call;
//   onMessage(receive)  registers the function that gets each reply's text.
((transport, engineFunctionNames, hostMethodNames = []) => {
  if (!transport || window.__PARLAVISTA__) return;
  const pending = new Map();
  let nextId = 1;

  transport.onMessage((text) => {
    let reply;
    try {
      reply = JSON.parse(text);
    } catch {
      return;
    }
    const call = pending.get(reply?.id);
    if (!call) return;
    pending.delete(reply.id);
    if (reply.ok) call.resolve(reply.result);
    else call.reject(new Error(reply.error));
  });

  function invoke(method, params) {
    const id = nextId++;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      const fail = (error) => {
        pending.delete(id);
        reject(error instanceof Error ? error : new Error(String(error)));
      };
      try {
        Promise.resolve(transport.send(JSON.stringify({ id, method, params: params ?? {} }))).catch(fail);
      } catch (error) {
        fail(error);
      }
    });
  }

  class LogicalSize {
    constructor(width, height) { this.type = 'Logical'; this.width = width; this.height = height; }
  }
  class LogicalPosition {
    constructor(x, y) { this.type = 'Logical'; this.x = x; this.y = y; }
  }
  class PhysicalPosition {
    constructor(x, y) { this.type = 'Physical'; this.x = x; this.y = y; }
    toLogical(scaleFactor) { return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor); }
  }

  const windowCall = (operation) => (params) => invoke(`window.${operation}`, params).then(() => undefined);
  const currentWindow = Object.freeze({
    label: 'main',
    minimize: windowCall('minimize'),
    unminimize: windowCall('unminimize'),
    close: windowCall('close'),
    show: windowCall('show'),
    hide: windowCall('hide'),
    setFocus: windowCall('setFocus'),
    toggleMaximize: windowCall('toggleMaximize'),
    // Optionally from where the pointer was pressed (screen position, logical pixels).
    startDragging: (from) => invoke('window.startDragging', from ? { x: from.x, y: from.y } : {}).then(() => undefined),
    isVisible: () => invoke('window.isVisible'),
    setSize: (size) => invoke('window.setSize', { width: size.width, height: size.height }).then(() => undefined),
    setPosition: (position) => invoke('window.setPosition', { x: position.x, y: position.y }).then(() => undefined),
    scaleFactor: () => invoke('window.scaleFactor'),
    outerPosition: () => invoke('window.outerPosition').then(({ x, y }) => new PhysicalPosition(x, y)),
  });

  const engine = {};
  for (const name of engineFunctionNames) engine[name] = (params) => invoke(`engine.${name}`, params);
  const host = {};
  for (const name of hostMethodNames) host[name] = (params) => invoke(`host.${name}`, params);

  Object.defineProperty(window, '__PARLAVISTA__', {
    value: Object.freeze({
      window: Object.freeze({
        getCurrentWindow: () => currentWindow,
        LogicalSize, LogicalPosition, PhysicalPosition,
      }),
      engine: Object.freeze(engine),
      host: Object.freeze(host),
    }),
    writable: false, enumerable: false, configurable: false,
  });
})

// Host bridge, injected into the program's own page before the page's script.
// The host appends the call with the list of engine function names.
// Every call posts {id, method, params} as JSON and the host answers with
// {id, ok, result} or {id, ok: false, error}; the call's promise settles with it.
((engineFunctionNames) => {
  const channel = window.webkit?.messageHandlers?.parlavista;
  if (!channel || window.__PARLAVISTA__) return;
  const post = channel.postMessage.bind(channel);
  let nextId = 1;

  function invoke(method, params) {
    const id = nextId++;
    return post(JSON.stringify({ id, method, params: params ?? {} })).then((text) => {
      const reply = JSON.parse(text);
      if (reply.ok) return reply.result;
      throw new Error(reply.error);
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

  Object.defineProperty(window, '__PARLAVISTA__', {
    value: Object.freeze({
      window: Object.freeze({
        getCurrentWindow: () => currentWindow,
        LogicalSize, LogicalPosition, PhysicalPosition,
      }),
      engine: Object.freeze(engine),
    }),
    writable: false, enumerable: false, configurable: false,
  });
})

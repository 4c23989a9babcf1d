// Drag regions: a left press directly on an element marked data-drag-region
// (no value or "true") moves the native window; the second click of a double
// click toggles maximize. Presses on anything else, buttons and fields inside a
// marked header included, are left to the page.
// The native move begins with the first pointer movement of the press: a move
// started on the press itself would hand the pointer to the window manager,
// and the second click of a double click would never reach the page.
// The press is seen first (capture phase) and, when taken, its default is
// prevented: the page's own window moving leaves such a press alone.
(() => {
  const appWindow = window.__PARLAVISTA__?.window.getCurrentWindow();
  if (!appWindow) return;
  let pressed = null;  // the press's screen position while a move may start
  document.addEventListener('mousedown', (event) => {
    pressed = null;
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    const marker = event.target.getAttribute('data-drag-region');
    if (marker !== '' && marker !== 'true') return;
    event.preventDefault();
    if (event.detail === 2) appWindow.toggleMaximize().catch(() => {});
    else if (event.detail === 1) pressed = { x: event.screenX, y: event.screenY };
  }, true);
  document.addEventListener('mousemove', (event) => {
    if (!pressed) return;
    const from = pressed;
    pressed = null;
    // Measured from the press, so the window keeps up with the movement so far.
    if (event.buttons & 1) appWindow.startDragging(from).catch(() => {});
  });
  document.addEventListener('mouseup', () => { pressed = null; });
})();

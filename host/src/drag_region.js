// Drag regions: a left press directly on an element marked data-drag-region
// (no value or "true") starts a native window move; the second click of a
// double click toggles maximize. Presses on anything else, buttons and fields
// inside a marked header included, are left to the page.
(() => {
  const appWindow = window.__PARLAVISTA__?.window.getCurrentWindow();
  if (!appWindow) return;
  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    const marker = event.target.getAttribute('data-drag-region');
    if (marker !== '' && marker !== 'true') return;
    if (event.detail === 1) {
      event.preventDefault();
      appWindow.startDragging().catch(() => {});
    } else if (event.detail === 2) {
      event.preventDefault();
      appWindow.toggleMaximize().catch(() => {});
    }
  });
})();

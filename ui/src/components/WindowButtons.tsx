// Minimize and close buttons of the window, shown in the header of both views
// (not in a browser, whose tab has its own).
// Their tooltips are French in every interface language.
import { getHostWindow, isServedPage } from '../bridge/DesktopBridge';
import { WindowButtonStrings } from '../strings';

async function windowOperation(operation: 'minimize' | 'close'): Promise<void> {
  const appWindow = getHostWindow();
  const call = appWindow?.[operation];
  if (!appWindow || typeof call !== 'function') return;
  try {
    await call.call(appWindow);
  } catch {
    // The window keeps its state; nothing to show.
  }
}

export function WindowButtons() {
  // A browser tab has its own.
  if (isServedPage()) return null;
  return (
    <div class="window-buttons">
      <button type="button" class="window-button window-button-minimize" title={WindowButtonStrings.minimize.title}
        onClick={() => void windowOperation('minimize')}>
        {WindowButtonStrings.minimize.text}
      </button>
      <button type="button" class="window-button window-button-close" title={WindowButtonStrings.close.title}
        onClick={() => void windowOperation('close')}>
        {WindowButtonStrings.close.text}
      </button>
    </div>
  );
}

// A one-line notice that the view was restarted: the host loaded the page
// again after its process ended, so what was typed or shown before is gone.
// It goes away when clicked or after a while.
import { useEffect } from 'preact/hooks';
import './ViewRestartedNotice.css';
import type { LanguageCode } from '../strings';
import { ViewRestartedStrings } from '../viewRestartedStrings';

/** How long the notice stays unless clicked away. */
export const ViewRestartedNoticeMs = 12000;

export function ViewRestartedNotice({ language, onDismiss }: { language: LanguageCode; onDismiss: () => void }) {
  useEffect(() => {
    const timer = setTimeout(onDismiss, ViewRestartedNoticeMs);
    return () => clearTimeout(timer);
  }, []);
  const strings = ViewRestartedStrings[language];
  return (
    <div class="view-restarted-notice" role="status" data-no-drag="" title={strings.dismiss} onClick={onDismiss}>
      {strings.notice}
    </div>
  );
}

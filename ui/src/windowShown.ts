// Calls back each time the window comes back into view: the page becomes
// visible again (Alt+T, a second launch) or the window gets the focus while
// nothing in the page has it.
import { useEffect, useRef } from 'preact/hooks';

export function useWindowShown(callback: () => void): void {
  const latest = useRef(callback);
  latest.current = callback;
  useEffect(() => {
    const onVisibility = () => {
      if (document.visibilityState === 'visible') latest.current();
    };
    const onFocus = () => {
      const focused = document.activeElement;
      if (!focused || focused === document.body || focused === document.documentElement) latest.current();
    };
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('focus', onFocus);
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      window.removeEventListener('focus', onFocus);
    };
  }, []);
}

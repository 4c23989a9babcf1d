// Two small pieces the panels share: a flag telling async work whether the
// component is still mounted, and a short-lived mark (a "copied" check, a
// toast) that falls back to its idle value after a while.
import { useEffect, useRef, useState } from 'preact/hooks';

/** True until the component unmounts; answers that arrive later are dropped. */
export function useMounted(): { readonly current: boolean } {
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  return mounted;
}

export interface TimedMark<T> {
  value: T;
  /** Shows a value for the mark's time. Ignored once unmounted. */
  show(value: T): void;
  /** Back to the idle value at once. */
  clear(): void;
}

/**
 * A value shown for `ms`, then back to `idle`; its timers end with the
 * component. With `restart`, showing again starts the time over (a toast);
 * without, the mark ends `ms` after the first of several quick shows (a
 * copied check does not linger while the player copies again).
 */
export function useTimedMark<T>(idle: T, ms: number, restart: boolean): TimedMark<T> {
  const [value, setValue] = useState<T>(idle);
  const mounted = useMounted();
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const stop = () => {
    for (const timer of timers.current) clearTimeout(timer);
    timers.current.clear();
  };
  useEffect(() => stop, []);
  return {
    value,
    show(next: T): void {
      if (!mounted.current) return;
      if (restart) stop();
      setValue(next);
      const timer = setTimeout(() => {
        timers.current.delete(timer);
        if (mounted.current) setValue(idle);
      }, ms);
      timers.current.add(timer);
    },
    clear(): void {
      stop();
      setValue(idle);
    },
  };
}

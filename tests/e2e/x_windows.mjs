// Window look-ups on the test's X display, shared by the end-to-end tests.
import { execFileSync } from 'node:child_process';

/**
 * The ids of the windows `xdotool search ...args` finds; [] when there is none
 * (xdotool then exits with status 1 and says nothing).
 *
 * The search walks the whole window tree. A window destroyed during the walk
 * (a menu closing, a popup going away) makes it fail with an X error such as
 * BadWindow on that window; the walk is then made again, and the next one no
 * longer meets it. Any other failure is thrown.
 */
export function searchWindows(...args) {
  for (let attempt = 1; ; attempt++) {
    try {
      return execFileSync('xdotool', ['search', ...args.map(String)], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] })
        .split('\n')
        .filter(Boolean);
    } catch (error) {
      const raced = /X Error of failed request/.test(error.stderr ?? '');
      if (!raced && error.status === 1 && !error.stderr) return [];
      if (!raced || attempt >= 50) throw error;
    }
  }
}

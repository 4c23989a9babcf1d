// Starts `parlavista-cli serve` for a test: on a free port, with its settings
// in a folder of the test's own (XDG_CONFIG_HOME) and the machine-translation
// endpoint the test gives. Resolves once the program printed its address.
//
//   const served = await startServe(cli, { configDir, endpoint, args, env });
//   served.url, served.port, served.token, served.settingsFile, served.stop()
//
// A Windows build's program (a path ending in .exe) runs under wine
// (scripts/wine-run.sh). Its settings are in the wine prefix's roaming
// application data, emptied before it starts; Ctrl+C stops it, which wine
// hands to the program when its process gets SIGINT.
import { execFile, spawn } from 'node:child_process';
import { rmSync } from 'node:fs';
import { homedir, userInfo } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const wineRun = join(dirname(fileURLToPath(import.meta.url)), '../../scripts/wine-run.sh');
const isWindowsProgram = (cli) => cli.endsWith('.exe');

// The command line that runs the program with these arguments.
function command(cli, args) {
  return isWindowsProgram(cli) ? ['bash', [wineRun, cli, ...args]] : [cli, args];
}

// The program's standard output for these arguments (Windows' CR dropped).
// Asynchronous: the endpoint stand-in it may call answers from this process.
export async function runCli(cli, args) {
  const [program, argv] = command(cli, args);
  const { stdout } = await promisify(execFile)(program, argv, { encoding: 'utf8' });
  return stdout.replaceAll('\r', '');
}

// Where the program keeps its settings: [the file here, the file as the program names it].
function settingsPaths(configDir, cli) {
  if (!isWindowsProgram(cli)) {
    const file = join(configDir, 'parlavista', 'settings.json');
    return [file, file];
  }
  const user = userInfo().username;
  const roaming = join(process.env.WINEPREFIX ?? join(homedir(), '.wine-parlavista'), 'drive_c/users', user,
    'AppData/Roaming');
  rmSync(join(roaming, 'parlavista'), { recursive: true, force: true });
  return [join(roaming, 'parlavista', 'settings.json'), `C:\\users\\${user}\\AppData\\Roaming\\parlavista\\settings.json`];
}

export function startServe(cli, { configDir, endpoint, args = [], env: extraEnv = {} }) {
  const env = { ...process.env, XDG_CONFIG_HOME: configDir, ...extraEnv };
  if (endpoint) env.PARLAVISTA_MT_ENDPOINT = endpoint;
  const [settingsFile, namedSettingsFile] = settingsPaths(configDir, cli);
  const stopSignal = isWindowsProgram(cli) ? 'SIGINT' : 'SIGTERM';
  const [program, argv] = command(cli, ['serve', ...args]);
  const child = spawn(program, argv, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`serve printed no address in 30 s: ${stderr}`)), 30000);
    exited.then(({ code }) => reject(new Error(`serve ended (${code}) before printing its address: ${stderr}`)));
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const newline = stdout.indexOf('\n');
      if (newline < 0) return;
      clearTimeout(timer);
      const url = stdout.slice(0, newline).replace(/\r$/, '');
      const match = /^http:\/\/127\.0\.0\.1:(\d+)\/#token=([0-9a-f]{32})$/.exec(url);
      if (!match) return reject(new Error(`unexpected first line: ${JSON.stringify(url)}`));
      resolve({
        url,
        port: Number(match[1]),
        token: match[2],
        settingsFile,
        namedSettingsFile,
        stopSignal,
        child,
        exited,
        output: () => ({ stdout, stderr }),
        // SIGTERM (Ctrl+C for a Windows program), then the exit status; SIGKILL after `ms`.
        async stop(ms = 10000) {
          if (child.exitCode === null && child.signalCode === null) child.kill(stopSignal);
          const killer = setTimeout(() => child.kill('SIGKILL'), ms);
          const result = await exited;
          clearTimeout(killer);
          return result;
        },
      });
    });
  });
}

// Starts `parlavista-cli serve` for a test: on a free port, with its settings
// in a folder of the test's own (XDG_CONFIG_HOME) and the machine-translation
// endpoint the test gives. Resolves once the program printed its address.
//
//   const served = await startServe(cli, { configDir, endpoint });
//   served.url, served.port, served.token, served.stop()
import { spawn } from 'node:child_process';

export function startServe(cli, { configDir, endpoint, args = [] }) {
  const env = { ...process.env, XDG_CONFIG_HOME: configDir };
  if (endpoint) env.PARLAVISTA_MT_ENDPOINT = endpoint;
  const child = spawn(cli, ['serve', ...args], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`serve printed no address in 20 s: ${stderr}`)), 20000);
    exited.then(({ code }) => reject(new Error(`serve ended (${code}) before printing its address: ${stderr}`)));
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const newline = stdout.indexOf('\n');
      if (newline < 0) return;
      clearTimeout(timer);
      const url = stdout.slice(0, newline);
      const match = /^http:\/\/127\.0\.0\.1:(\d+)\/#token=([0-9a-f]{32})$/.exec(url);
      if (!match) return reject(new Error(`unexpected first line: ${JSON.stringify(url)}`));
      resolve({
        url,
        port: Number(match[1]),
        token: match[2],
        child,
        exited,
        output: () => ({ stdout, stderr }),
        // SIGTERM, then the exit status; SIGKILL after `ms`.
        async stop(ms = 10000) {
          if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
          const killer = setTimeout(() => child.kill('SIGKILL'), ms);
          const result = await exited;
          clearTimeout(killer);
          return result;
        },
      });
    });
  });
}

/// <reference types="vitest/config" />
// Builds the page into one script and one style sheet under assets/ (plus the
// font files), the layout the host packs and serves.
import preact from '@preact/preset-vite';
import { defineConfig } from 'vite';

export default defineConfig({
  base: './',
  publicDir: false,
  plugins: [preact({ prefreshEnabled: false })],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: false,
    rollupOptions: {
      output: {
        entryFileNames: 'assets/index-BodOvbn3.js',
        assetFileNames: (asset) =>
          asset.names?.some((name) => name.endsWith('.css')) ? 'assets/index-Y-aKC0Zn.css' : 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['tests/**/*.test.{ts,tsx}'],
    setupFiles: ['tests/setup.ts'],
    // The first test of a file also pays for loading the components: on a busy
    // two-core machine that alone can pass the default 5 s.
    testTimeout: 30000,
    fakeTimers: {
      toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'requestAnimationFrame',
        'cancelAnimationFrame', 'Date'],
    },
  },
});

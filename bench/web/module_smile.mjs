// Times the page's WebAssembly module on one file as the page runs it: open
// (decode), smile (the filters and the pass) and the download's bytes, in
// node, on the one thread the module has, and then what only the page does:
// the shown text with its places. Writes the result to OUT so that it
// can be compared with grinmark-cli's.
// usage: node module_smile.mjs PAGE-DIR FILE SEED OUT
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

const [pageDir, file, seed, out] = process.argv.slice(2);
// The module is built for the web, a worker and node as a plain script; as an
// ES module under node it looks for these two.
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = path.resolve(pageDir);
const { default: createGrinmark } = await import(path.resolve(pageDir, 'grinmark.mjs'));
const module = await createGrinmark({ wasmBinary: fs.readFileSync(path.join(pageDir, 'grinmark.wasm')) });
const session = new module.Session();
const bytes = new Uint8Array(fs.readFileSync(file));

const times = {};
const timed = (name, work) => {
  const start = performance.now();
  const result = work();
  times[name] = (performance.now() - start) / 1000;
  return result;
};
const failure = timed('open', () => session.openFile(bytes));
if (failure) throw new Error(failure);
const smiled = timed('smile', () => session.smile(Number(seed), undefined));
if (smiled) throw new Error(smiled);
const result = timed('write', () => session.fileBytes());
if (typeof result === 'string') throw new Error(result);
fs.writeFileSync(out, result);
// What the page does beyond grinmark-cli: the shown text and its places.
timed('show', () => session.placeUnits().length + session.shownUnits().length);
const total = times.open + times.smile + times.write;
console.log([total, times.open, times.smile, times.write, times.show].map((t) => t.toFixed(3)).join(' '));

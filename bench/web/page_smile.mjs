// Times the page in headless Chromium on one file: from the drop to the
// smiled text shown (read, decode, smile, shown text, layout of the first
// part), RUNS times (3 unless set), with the longest stall of the page's own
// thread meanwhile. Uses the browser test's puppeteer-core (tests/web).
// usage: node page_smile.mjs PAGE-DIR FILE   (CHROMIUM names the browser)
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(new URL('../../tests/web/', import.meta.url));
const puppeteer = require('puppeteer-core');
const [pageDir, file] = process.argv.slice(2);
const runs = Number(process.env.RUNS || 3);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm' };

const server = http.createServer((req, res) => {
  const name = req.url === '/' ? 'index.html' : path.basename(req.url);
  const target = name === 'input.txt' ? file : path.join(pageDir, name);
  if (!fs.existsSync(target)) return res.writeHead(404).end();
  res.writeHead(200, { 'content-type': types[path.extname(target)] || 'application/octet-stream' });
  fs.createReadStream(target).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true, args: ['--no-sandbox'] });
const page = await browser.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/`);
await page.waitForSelector('body.ready');
const results = [];
for (let i = 0; i < runs; ++i) {
  results.push(await page.evaluate(async () => {
    const blob = await (await fetch('/input.txt')).blob();
    const done = Number(document.body.dataset.done || 0);
    let longest = 0;
    let last = performance.now();
    const beat = setInterval(() => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
    }, 10);
    const start = performance.now();
    const transfer = new DataTransfer();
    transfer.items.add(new File([blob], 'input.txt'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    while (Number(document.body.dataset.done || 0) === done) await new Promise((r) => setTimeout(r, 5));
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const seconds = (performance.now() - start) / 1000;
    clearInterval(beat);
    return { seconds, longest: longest / 1000, places: document.getElementById('place-count').textContent };
  }));
}
await browser.close();
server.close();
const range = (key) => {
  const values = results.map((r) => r[key]).sort((a, b) => a - b);
  return `${values[0].toFixed(2)}-${values[values.length - 1].toFixed(2)} s`;
};
console.log(`${fs.statSync(file).size} bytes, ${runs} runs: drop to shown ${range('seconds')}, ` +
  `longest stall of the page's thread ${range('longest')} (${results[0].places})`);

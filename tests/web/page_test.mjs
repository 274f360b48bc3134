// The page in headless Chromium against grinmark-cli built in the same tree:
// the same text, seed, frequency and rules give the CLI's bytes, files come
// back byte for byte, places are highlighted and walked, bad rules are named.
// usage: node --test page_test.mjs   with GRINMARK_PAGE (build-web/page) and
// GRINMARK_CLI (grinmark-cli) set; CHROMIUM names the browser (/usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import puppeteer from 'puppeteer-core';

const pageDir = process.env.GRINMARK_PAGE;
const cli = process.env.GRINMARK_CLI;
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'grinmark-page-'));

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm' };

// A static server of the page's folder on the loopback, as a user would run
// one; /files/NAME is NAME of the test's own folder, for the page to fetch.
function serve(root) {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    let folder = root;
    if (name.startsWith('/files/')) {
      folder = work;
      name = name.slice('/files'.length);
    }
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// grinmark-cli's result bytes for input bytes and options.
function runCli(args, input) {
  const inputFile = path.join(work, `cli-in-${Math.random().toString(36).slice(2)}.txt`);
  fs.writeFileSync(inputFile, input);
  const out = `${inputFile}.out`;
  execFileSync(cli, [...args, '-o', out, inputFile]);
  return fs.readFileSync(out);
}

const story =
  '吾輩は猫である。名前はまだ無い。\nどこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で' +
  'ニャーニャー泣いていた事だけは記憶している。\n吾輩はここで始めて人間というものを見た！\n' +
  'しかもあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ？\n';
const rulesFile = path.join(work, 'warai.sml');
fs.writeFileSync(rulesFile, 'n わらいモード\nr 。 （笑）。\nr ！ ！！\n');

let server;
let browser;
let page;
let downloads;
let downloadsDone = 0;

// Every address that the pages asked for, to see that they ask only for their own files.
const asked = [];
// Every script error and console error of the pages.
const errors = [];

async function openPage(languages = ['ja-JP', 'ja']) {
  const tab = await browser.newPage();
  tab.on('request', (request) => asked.push(request.url()));
  tab.on('pageerror', (error) => errors.push(String(error)));
  tab.on('console', (line) => { if (line.type() === 'error') errors.push(line.text()); });
  await tab.evaluateOnNewDocument((list) => {
    Object.defineProperty(navigator, 'languages', { get: () => list });
  }, languages);
  const session = await tab.createCDPSession();
  session.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed') ++downloadsDone;
  });
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  await tab.goto(`http://127.0.0.1:${server.address().port}/`);
  await tab.waitForSelector('body.ready');
  return tab;
}

// Runs action and waits until the page has answered every request it made,
// the text's own requests last.
async function settled(action) {
  const done = await page.evaluate(() => Number(document.body.dataset.done || 0));
  await action();
  await page.waitForFunction((count) => Number(document.body.dataset.done || 0) > count &&
    document.getElementById('progress').hidden, {}, done);
}

async function setField(id, value) {
  await page.$eval(`#${id}`, (element, v) => { element.value = v; }, String(value));
}

async function pasteAndSmile(text, seed, frequency) {
  await setField('frequency', frequency);
  await setField('seed', seed);
  await setField('typed', text);
  await settled(() => page.click('#open-typed'));
}

// Drops a file of bytes named name on the page, as a file manager does.
async function drop(name, bytes) {
  await page.evaluate((fileName, data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], fileName));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, name, [...bytes]);
}

// Clicks a download button and returns the bytes of the file once the
// browser says that its download has completed (the file it names may stand
// there empty before).
async function download(button, name) {
  const file = path.join(downloads, name);
  fs.rmSync(file, { force: true });
  const before = downloadsDone;
  await page.click(button);
  for (let tries = 0; tries < 600 && downloadsDone === before; ++tries) await new Promise((r) => setTimeout(r, 50));
  assert.ok(downloadsDone > before && fs.existsSync(file), `no download ${name}`);
  return fs.readFileSync(file);
}

const shown = () => page.$eval('#view', (view) => view.textContent);
const message = () => page.$eval('#message', (box) => (box.hidden ? '' : box.textContent));
const selected = () => page.evaluate(() => String(window.getSelection()));

before(async () => {
  assert.ok(pageDir && cli, 'GRINMARK_PAGE and GRINMARK_CLI must be set');
  downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  server = await serve(path.resolve(pageDir));
  browser = await puppeteer.launch({ executablePath: chromium, headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--lang=ja-JP'] });
  page = await openPage();
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

describe('the page gives grinmark-cli\'s bytes', () => {
  const cases = [
    { name: 'built-in rules, seed 7, 80 %', seed: 7, frequency: 80 },
    { name: 'built-in rules, seed 4000000000, 100 %', seed: 4000000000, frequency: 100 },
    { name: 'a dropped .sml, seed 3, 60 %', seed: 3, frequency: 60, rules: rulesFile },
    { name: 'characters Shift_JIS lacks, seed 8, 90 %', seed: 8, frequency: 90, text: `😀${story}𠮷の店。\n` },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      if (c.rules) await settled(() => drop(path.basename(c.rules), fs.readFileSync(c.rules)));
      else await settled(() => page.click('#built-in'));
      const text = c.text || story;
      await pasteAndSmile(text, c.seed, c.frequency);
      const args = ['smile', '--seed', String(c.seed), '--frequency', String(c.frequency)];
      if (c.rules) args.push('--mode', c.rules);
      const expected = runCli(args, Buffer.from(text, 'utf8'));
      assert.notEqual(expected.toString('utf8'), text, 'the CLI smiled nothing');
      assert.equal(await shown(), expected.toString('utf8'));
      assert.deepEqual(await download('#save-text', 'grinmark.txt'), expected);
      const html = runCli(['html'], expected);
      assert.deepEqual(await download('#save-html', 'grinmark.html'), html);
      await page.focus('#view');
      await settled(() => page.keyboard.down('Control').then(() => page.keyboard.press('z')));
      await page.keyboard.up('Control');
      assert.equal(await shown(), text);
    });
  }
});

// Opens a file of bytes named name through the open button's file chooser.
async function choose(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-button')]);
  await chooser.accept([file]);
}

describe('a dropped or chosen file comes back byte for byte at frequency 0', () => {
  const lines = story.replaceAll('\n', '\r\n');
  const cases = [
    { name: 'Shift_JIS, CR LF, dropped', open: drop, file: 'sjis.txt', bytes: () => execFileSync('iconv', ['-f', 'UTF-8', '-t', 'SHIFT_JIS'], { input: lines }), label: 'Shift_JIS' },
    { name: 'UTF-16 LE with its mark, LF, chosen', open: choose, file: 'utf16.txt', bytes: () => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(story, 'utf16le')]), label: 'UTF-16' },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const bytes = c.bytes();
      await settled(() => page.click('#built-in'));
      await setField('frequency', 0);
      await settled(() => c.open(c.file, bytes));
      assert.deepEqual(runCli(['smile', '--seed', '1', '--frequency', '0'], bytes), bytes);
      assert.equal(await shown(), story);
      assert.match(await page.$eval('#encoding', (e) => e.textContent), new RegExp(c.label, 'i'));
      assert.deepEqual(await download('#save-text', c.file), bytes);
      // Smiled, the text and its page are written back as grinmark-cli writes them.
      await setField('frequency', 80);
      await setField('seed', 5);
      await settled(() => page.click('#smile'));
      const smiled = runCli(['smile', '--seed', '5', '--frequency', '80'], bytes);
      assert.deepEqual(await download('#save-text', c.file), smiled);
      const html = `${path.parse(c.file).name}.html`;
      assert.deepEqual(await download('#save-html', html), runCli(['html'], smiled));
    });
  }
});

test('the places are highlighted and next and previous select them in turn', async () => {
  await settled(() => page.click('#built-in'));
  await pasteAndSmile(story, 11, 100);
  const placesFile = path.join(work, 'places.txt');
  const result = runCli(['smile', '--seed', '11', '--frequency', '100', '--places', placesFile], Buffer.from(story));
  const places = fs.readFileSync(placesFile, 'utf8').trim().split('\n').map((line) => line.split(' ').map(Number));
  assert.ok(places.length >= 3, 'too few places to walk');
  const texts = places.map(([start, length]) => result.subarray(start, start + length).toString('utf8'));
  const highlighted = await page.evaluate(() => [...CSS.highlights.get('smiled')].map(String));
  assert.deepEqual(highlighted, texts);
  await page.evaluate(() => window.getSelection().collapse(document.getElementById('view').firstChild, 0));
  for (const [button, index] of [['#next', 0], ['#next', 1], ['#next', 2], ['#prev', 1], ['#prev', 0]]) {
    await page.click(button);
    await page.waitForFunction((text) => String(window.getSelection()) === text, {}, texts[index]);
  }
  await page.click('#prev');
  await page.waitForFunction(() => !document.getElementById('message').hidden);
  assert.equal(await selected(), texts[0]);
  assert.match(await message(), /前にはないヨ/);
  // An effect that changes the length before the last places moves them
  // with the text; the places inside the selection go.
  const view = await shown();
  const cut = await page.evaluate(() => [...CSS.highlights.get('smiled')][1].endOffset);
  await page.evaluate((b) => {
    const node = document.getElementById('view').firstChild;
    window.getSelection().setBaseAndExtent(node, 0, node, b);
  }, cut);
  await setField('frequency', 100);
  await settled(() => page.click('#delete'));
  const after = await page.evaluate(() => [...CSS.highlights.get('smiled')].map(String));
  assert.deepEqual(after, texts.slice(2));
  assert.notEqual((await shown()).length, view.length);
});

test('an effect on a selection gives grinmark-cli\'s bytes, and undo brings the text back', async () => {
  await pasteAndSmile(story, 5, 0);
  const before = await shown();
  const from = before.indexOf('どこ');
  const to = before.indexOf('吾輩は', from);
  await page.evaluate((a, b) => {
    const node = document.getElementById('view').firstChild;
    window.getSelection().setBaseAndExtent(node, a, node, b);
  }, from, to);
  for (const [button, command] of [['#mask', 'mask'], ['#delete', 'delete'], ['#reverse', 'reverse']]) {
    await page.evaluate((a, b) => {
      const node = document.getElementById('view').firstChild;
      window.getSelection().setBaseAndExtent(node, a, node, b);
    }, from, to);
    await setField('seed', 9);
    await setField('frequency', 50);
    await setField('zenkaku', '×');
    await setField('hankaku', '-');
    await settled(() => page.click(button));
    const input = Buffer.from(before, 'utf8');
    const range = `${Buffer.byteLength(before.slice(0, from))}:${Buffer.byteLength(before.slice(0, to))}`;
    const drawn = command === 'reverse' ? [] : ['--seed', '9', '--frequency', '50'];
    if (command === 'mask') drawn.push('--zenkaku', '×', '--hankaku', '-');
    const expected = runCli([command, ...drawn, '--range', range], input).toString('utf8');
    assert.notEqual(expected, before, `${command} changed nothing`);
    assert.equal(await shown(), expected, command);
    await settled(() => page.click('#undo'));
    assert.equal(await shown(), before, `undo after ${command}`);
  }
  // A mask that Shift_JIS cannot hold is said so, and the masks in use stay.
  await setField('zenkaku', '😀');
  await page.evaluate((a, b) => {
    const node = document.getElementById('view').firstChild;
    window.getSelection().setBaseAndExtent(node, a, node, b);
  }, from, to);
  await settled(() => page.click('#mask'));
  assert.match(await message(), /😀/);
  assert.match(await shown(), /×/);
  await setField('zenkaku', '●');
  await setField('hankaku', '*');
});

test('a smile-mode file with a bad line shows its message and keeps the rules', async () => {
  const bad = path.join(work, 'bad.sml');
  fs.writeFileSync(bad, 'n だめ\nr 。 （笑）。\ne a b\n');
  const cliRun = spawnSync(cli, ['smile', '--mode', bad], { input: story, encoding: 'utf8' });
  assert.equal(cliRun.status, 2);
  const engineText = cliRun.stderr.split(': ').slice(2).join(': ').split('。')[0];
  assert.ok(engineText.length > 0);
  const modeBefore = await page.$eval('#mode-name', (e) => e.textContent);
  await settled(() => drop('bad.sml', fs.readFileSync(bad)));
  const shownMessage = await message();
  assert.ok(shownMessage.includes('bad.sml'), shownMessage);
  assert.ok(shownMessage.includes(engineText), `${shownMessage} lacks ${engineText}`);
  assert.equal(await page.$eval('#mode-name', (e) => e.textContent), modeBefore);
});

test('a text of 64 MiB is smiled in the worker while the page shows its progress', async () => {
  const big = path.join(work, 'big.txt');
  const copy = Buffer.from(story.repeat(1000));
  fs.writeFileSync(big, Buffer.concat(Array(Math.ceil((64 << 20) / copy.length)).fill(copy)));
  const expected = runCli(['smile', '--seed', '21', '--frequency', '80'], fs.readFileSync(big));
  await settled(() => page.click('#built-in'));
  await setField('frequency', 80);
  await setField('seed', 21);
  const done = await page.evaluate(() => Number(document.body.dataset.done || 0));
  await page.evaluate(async () => {
    const blob = await (await fetch('/files/big.txt')).blob();
    const transfer = new DataTransfer();
    transfer.items.add(new File([blob], 'big.txt'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  // The page's own thread answers while the worker is halfway.
  await page.waitForFunction(() => {
    const bar = document.getElementById('progress');
    return !bar.hidden && bar.value > 0 && bar.value < 100;
  }, { polling: 20, timeout: 120000 });
  await page.waitForFunction((count) => Number(document.body.dataset.done || 0) > count, { timeout: 120000 }, done);
  assert.equal(await page.$eval('#parts', (e) => e.hidden), false);
  assert.deepEqual(await download('#save-text', 'big.txt'), expected);
  // A part at a time: the next part follows, and the next place from the end
  // of a part is found in the part after it.
  const first = await page.$eval('#part-range', (e) => e.textContent);
  assert.ok((await shown()).length < 100000);
  await page.click('#next-part');
  assert.notEqual(await page.$eval('#part-range', (e) => e.textContent), first);
  await page.evaluate(() => {
    const node = document.getElementById('view').firstChild;
    window.getSelection().collapse(node, node.length);
  });
  const second = await page.$eval('#part-range', (e) => e.textContent);
  await settled(() => page.click('#next'));
  assert.notEqual(await page.$eval('#part-range', (e) => e.textContent), second);
  assert.ok((await selected()).length > 0);
  fs.rmSync(big);
});

test('an English browser gets the English texts, a Japanese one the program\'s', async () => {
  const english = await openPage(['en-US']);
  assert.equal(await english.$eval('#smile', (e) => e.textContent), 'Smile');
  assert.equal(await english.$eval('#no-script', (e) => e.hidden), true);
  await english.close();
  assert.equal(await page.$eval('#smile', (e) => e.textContent), 'さらにスマイル');
});

test('the seed is shown, and "new seed" draws another 32-bit one', async () => {
  const seeds = [await page.$eval('#seed', (e) => e.value)];
  for (let i = 0; i < 3; ++i) {
    await page.click('#new-seed');
    seeds.push(await page.$eval('#seed', (e) => e.value));
  }
  for (const seed of seeds) assert.ok(/^\d+$/.test(seed) && Number(seed) <= 0xffffffff, seed);
  assert.ok(new Set(seeds).size > 1, seeds.join(' '));
});

test('on a phone-sized screen nothing reaches past the width', async () => {
  const phone = await openPage();
  await phone.setViewport({ width: 360, height: 740 });
  await phone.$eval('#typed', (e, text) => { e.value = text; }, story.repeat(20));
  await phone.click('#open-typed');
  await phone.waitForFunction(() => document.getElementById('view').textContent.length > 0);
  const widths = await phone.evaluate(() => ({ page: document.documentElement.scrollWidth, screen: innerWidth,
    view: document.getElementById('view').getBoundingClientRect().right }));
  await phone.close();
  assert.ok(widths.page <= widths.screen, JSON.stringify(widths));
  assert.ok(widths.view <= widths.screen, JSON.stringify(widths));
});

test('the pages asked for nothing but their own files and raised no error', () => {
  const origin = `http://127.0.0.1:${server.address().port}/`;
  assert.ok(asked.length > 0);
  assert.deepEqual(asked.filter((url) => !url.startsWith(origin) && !url.startsWith('blob:')), []);
  assert.deepEqual(errors, []);
});

// The page's script: the controls, the shown text with its smiled places, and
// the requests to the worker that runs the WebAssembly module.
import { pickTexts, plain, say } from './texts.js';

const t = pickTexts(navigator.languages || [navigator.language]);
const $ = (id) => document.getElementById(id);
const view = $('view');

// Above this many places only the first ones are highlighted, so that a long
// text stays quick to show; next and previous still reach every place.
const kMostMarks = 100000;
// The effects' numbers, as the module takes them.
const kEffects = { mask: 0, delete: 1, reverse: 2 };

let worker = null;
let nextId = 1;
const waiting = new Map();
let busy = false;
let hasText = false;
let canUndo = false;
let places = new Uint32Array(0);
let fileName = '';
let settingsNote = '';  // what is wrong with the settings, said beside every result

function applyTexts() {
  document.documentElement.lang = t === pickTexts(['ja']) ? 'ja' : 'en';
  document.title = t.title;
  for (const element of document.querySelectorAll('[data-text]')) {
    element.textContent = plain(t[element.dataset.text]);
  }
  view.setAttribute('aria-label', t.viewName);
  $('status').textContent = t.idle;
}

function showMessage(text) {
  const box = $('message');
  box.textContent = say(t, text) || '';
  box.hidden = !text;
}

function setProgress({ caption, percent }) {
  $('status').textContent = `${caption} ${percent}%`;
  const bar = $('progress');
  bar.hidden = false;
  bar.value = percent;
}

function request(op, args, transfer = []) {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, op, args }, transfer);
  });
}

function startWorker() {
  worker = new Worker(new URL('worker.js', import.meta.url), { type: 'module' });
  worker.onmessage = ({ data }) => {
    if (data.progress) return setProgress(data.progress);
    const call = waiting.get(data.id);
    waiting.delete(data.id);
    if (data.fatal) return restartWorker(call);
    if (data.error) call.reject(new Error(data.error));
    else call.resolve(data.result);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    showMessage(t.workerFailed);
  };
}

// A module that aborted is replaced by a fresh one, which holds no text.
function restartWorker(call) {
  worker.terminate();
  for (const pending of waiting.values()) pending.reject(new Error(t.workerLost));
  waiting.clear();
  hasText = false;
  canUndo = false;
  wholeText = '';
  places = new Uint32Array(0);
  showPart(0);
  startWorker();
  call.reject(new Error(t.workerLost));
  request('useBuiltInRules').then(takeState);
}

// Runs one request with the controls off and the progress shown.
async function run(op, args, transfer) {
  busy = true;
  updateCommands();
  try {
    return await request(op, args, transfer);
  } catch (error) {
    showMessage(String(error.message || error));
    return null;
  } finally {
    busy = false;
    // Counts the requests done, for whoever waits for the page to settle.
    document.body.dataset.done = String(Number(document.body.dataset.done || 0) + 1);
    $('progress').hidden = true;
    $('status').textContent = t.idle;
    updateCommands();
  }
}

function updateCommands() {
  const [from, to] = selection();
  const selected = hasText && from !== to;
  const enable = { smile: hasText, undo: hasText && canUndo, prev: hasText, next: hasText,
    mask: selected, delete: selected, reverse: selected, 'save-text': hasText, 'save-html': hasText };
  for (const [id, on] of Object.entries(enable)) $(id).disabled = busy || !on;
}

// --- The shown text and its places. A long text is shown a part at a time
// (kPart units from base), so that the page lays out only what can be read;
// offsets outside this section are those of the whole text.

const kPart = 1 << 16;
let wholeText = '';
let base = 0;

function textNodeOfView() {
  if (!view.firstChild) view.appendChild(document.createTextNode(''));
  return view.firstChild;
}

function isTrail(unit) {
  const code = wholeText.charCodeAt(unit);
  return code >= 0xdc00 && code <= 0xdfff;
}

// Shows the part from about start (never inside a surrogate pair).
function showPart(start) {
  let from = Math.max(0, Math.min(start, wholeText.length - kPart));
  if (from > 0 && isTrail(from)) --from;
  let to = Math.min(wholeText.length, from + kPart);
  if (to < wholeText.length && isTrail(to)) --to;
  base = from;
  view.textContent = wholeText.slice(from, to);
  textNodeOfView();
  const parted = wholeText.length > kPart;
  $('parts').hidden = !parted;
  if (parted) $('part-range').textContent = t.part(from, to, wholeText.length);
  $('prev-part').disabled = from === 0;
  $('next-part').disabled = to === wholeText.length;
  markPlaces();
}

function showText(units) {
  wholeText = new TextDecoder('utf-16le').decode(units);
  showPart(base);
}

function showPlaces(units) {
  places = units;
  $('place-count').textContent = t.places(places.length / 2);
  markPlaces();
}

// Highlights the places of the part shown.
function markPlaces() {
  if (!window.CSS || !CSS.highlights) return;
  const node = textNodeOfView();
  const end = base + node.length;
  const ranges = [];
  for (let i = 0; i < places.length && ranges.length < kMostMarks; i += 2) {
    if (places[i] < base || places[i + 1] > end) continue;
    const range = new Range();
    range.setStart(node, places[i] - base);
    range.setEnd(node, places[i + 1] - base);
    ranges.push(range);
  }
  CSS.highlights.set('smiled', new Highlight(...ranges));
}

// The selection in the view as offsets [from, to) of the whole text; the caret when collapsed.
function selection() {
  const chosen = window.getSelection();
  if (!chosen || chosen.rangeCount === 0) return [base, base];
  const range = chosen.getRangeAt(0);
  const node = view.firstChild;
  const offsetOf = (container, offset) => {
    if (container === node) return offset;
    if (!view.contains(container)) {
      const after = container.compareDocumentPosition(view) & Node.DOCUMENT_POSITION_PRECEDING;
      return after && node ? node.length : 0;
    }
    const before = document.createRange();
    before.setStart(view, 0);
    before.setEnd(container, offset);
    return before.toString().length;
  };
  const from = base + offsetOf(range.startContainer, range.startOffset);
  const to = base + offsetOf(range.endContainer, range.endOffset);
  return [Math.min(from, to), Math.max(from, to)];
}

function select(from, to) {
  if (from < base || to > base + textNodeOfView().length) showPart(from - kPart / 4);
  const node = textNodeOfView();
  const range = new Range();
  range.setStart(node, from - base);
  range.setEnd(node, to - base);
  const chosen = window.getSelection();
  chosen.removeAllRanges();
  chosen.addRange(range);
  // Scrolls the place into view.
  const box = range.getBoundingClientRect();
  const frame = view.getBoundingClientRect();
  if (box.top < frame.top || box.bottom > frame.bottom) {
    view.scrollTop += box.top - frame.top - frame.height / 3;
  }
  updateCommands();
}

// Takes what the worker says of the text after a change.
function takeState(result) {
  if (!result) return;
  if (result.units) showText(result.units);
  if (result.places) showPlaces(result.places);
  if (result.encoding !== undefined) $('encoding').textContent = t.encoding(result.encoding, result.lf);
  if (result.mode !== undefined) $('mode-name').textContent = result.mode;
  showMessage([settingsNote, result.failure, result.messages].filter(Boolean).join('\n'));
  updateCommands();
}

// --- Settings.

function seed() {
  const value = Number($('seed').value);
  return Number.isInteger(value) && value >= 0 && value <= 0xffffffff ? value : 0;
}

function newSeed() {
  $('seed').value = crypto.getRandomValues(new Uint32Array(1))[0];
}

// Hands the settings to the module; a mask without a Shift_JIS form is said
// so, and the masks in use stay.
async function sendSettings() {
  const frequency = Math.max(0, Math.min(100, Math.round(Number($('frequency').value) || 0)));
  const masks = { zenkaku: $('zenkaku').value, hankaku: $('hankaku').value };
  const { masksTaken } = await request('settings', {
    frequency,
    filters: { htmlCut: $('html-cut').checked, cppCut: $('cpp-cut').checked, returnCode: $('return-code').checked },
    masks,
  });
  settingsNote = masksTaken ? '' : t.badMask(masks.zenkaku, masks.hankaku);
  showMessage(settingsNote);
}

// --- Commands.

async function opened(result, name) {
  if (!result) return;
  if (result.failure && !result.opened) {
    showMessage(t.readFailed(name || t.viewName, result.failure));
    return;
  }
  hasText = true;
  canUndo = !result.failure;
  fileName = name;
  base = 0;
  takeState(result);
  window.getSelection().removeAllRanges();
  updateCommands();
}

async function openFile(file) {
  if (/\.sml$/i.test(file.name)) return loadRules(file);
  const bytes = new Uint8Array(await file.arrayBuffer());
  await sendSettings();
  await opened(await run('openFile', { bytes, seed: seed() }, [bytes.buffer]), file.name);
}

async function openTyped(text) {
  await sendSettings();
  await opened(await run('openTyped', { text, seed: seed() }), '');
}

async function loadRules(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const result = await run('loadRules', { bytes }, [bytes.buffer]);
  if (!result) return;
  takeState({ ...result, failure: result.failure ? t.modeFailed(file.name, result.failure) : '' });
}

async function smile() {
  await sendSettings();
  const result = await run('smile', { seed: seed() });
  if (result && !result.failure) canUndo = true;
  takeState(result);
}

async function undo() {
  const result = await run('undo');
  canUndo = false;
  takeState(result);
}

async function effect(name) {
  const [from, to] = selection();
  if (from === to) return;
  await sendSettings();
  const result = await run('effect', { effect: kEffects[name], from, to, seed: seed() });
  if (result && !result.failure) canUndo = true;
  takeState(result);
  window.getSelection().removeAllRanges();
  updateCommands();
}

async function findPlace(down) {
  const [at] = selection();
  const result = await run('findPlace', { at, down });
  if (!result) return;
  showMessage(result.messages);
  if (result.range) select(result.range[0], result.range[1]);
}

function download(bytes, name, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function baseName() {
  return fileName ? fileName.replace(/\.[^.]*$/, '') : 'grinmark';
}

async function save(html) {
  const result = await run(html ? 'htmlBytes' : 'fileBytes');
  if (!result) return;
  if (typeof result.bytes === 'string') return showMessage(t.writeFailed(result.bytes));
  showMessage('');
  const name = html ? `${baseName()}.html` : fileName || 'grinmark.txt';
  download(result.bytes, name, html ? 'text/html' : 'application/octet-stream');
}

// --- Wiring.

function dropTarget(element) {
  element.addEventListener('dragover', (event) => {
    event.preventDefault();
    view.classList.add('drop');
  });
  element.addEventListener('dragleave', () => view.classList.remove('drop'));
  element.addEventListener('drop', (event) => {
    event.preventDefault();
    view.classList.remove('drop');
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) openFile(file);
  });
}

function wire() {
  $('open-typed').addEventListener('click', () => openTyped($('typed').value));
  $('open-button').addEventListener('click', () => $('open-file').click());
  $('rules-button').addEventListener('click', () => $('open-rules').click());
  $('open-file').addEventListener('change', (event) => {
    if (event.target.files[0]) openFile(event.target.files[0]);
    event.target.value = '';
  });
  $('open-rules').addEventListener('change', (event) => {
    if (event.target.files[0]) loadRules(event.target.files[0]);
    event.target.value = '';
  });
  $('built-in').addEventListener('click', async () => takeState(await run('useBuiltInRules')));
  $('new-seed').addEventListener('click', newSeed);
  $('smile').addEventListener('click', smile);
  $('undo').addEventListener('click', undo);
  $('next').addEventListener('click', () => findPlace(true));
  $('prev').addEventListener('click', () => findPlace(false));
  for (const name of Object.keys(kEffects)) $(name).addEventListener('click', () => effect(name));
  $('save-text').addEventListener('click', () => save(false));
  $('save-html').addEventListener('click', () => save(true));
  $('prev-part').addEventListener('click', () => showPart(base - kPart / 2));
  $('next-part').addEventListener('click', () => showPart(base + kPart / 2));
  // The effect buttons follow the selection; a button press keeps it.
  document.addEventListener('selectionchange', updateCommands);
  for (const button of document.querySelectorAll('.commands button')) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
  }
  // Pasting onto the text opens what was pasted.
  view.addEventListener('paste', (event) => {
    event.preventDefault();
    const text = event.clipboardData && event.clipboardData.getData('text/plain');
    if (text) openTyped(text);
  });
  dropTarget(document.body);
  // Ctrl+Z undoes, as in the desktop program, where no field takes it.
  document.addEventListener('keydown', (event) => {
    const inField = ['INPUT', 'TEXTAREA'].includes(event.target.tagName);
    if ((event.ctrlKey || event.metaKey) && event.key === 'z' && !inField && !$('undo').disabled) {
      event.preventDefault();
      undo();
    }
  });
}

applyTexts();
$('no-script').hidden = true;
newSeed();
startWorker();
wire();
request('useBuiltInRules').then(takeState).then(() => document.body.classList.add('ready'));

// Runs the WebAssembly module off the page's thread, so that a long smile
// leaves the page responsive: one request at a time, each answered with the
// new state; progress goes out while a step runs.
import createGrinmark from './grinmark.mjs';

const ready = createGrinmark().then((module) => new module.Session());

// Progress at most every 50 ms, and always at the end of a step.
let lastProgress = 0;
function report(caption, percent) {
  const now = performance.now();
  if (percent < 100 && now - lastProgress < 50) return;
  lastProgress = now;
  postMessage({ progress: { caption, percent } });
}

// What the page shows after a change.
function state(session, withText) {
  const result = {
    places: session.placeUnits(),
    encoding: session.encodingLabel(),
    lf: session.lfLineEnds(),
    mode: session.modeName(),
    messages: session.takeMessages(),
  };
  if (withText) result.units = session.shownUnits();
  return result;
}

const operations = {
  openFile: (s, { bytes, seed }) => afterOpen(s, s.openFile(bytes), seed),
  openTyped: (s, { text, seed }) => afterOpen(s, s.openTyped(text), seed),
  loadRules: (s, { bytes }) => ({ failure: s.loadRules(bytes), ...state(s, false) }),
  useBuiltInRules: (s) => {
    s.useBuiltInRules();
    return state(s, false);
  },
  settings: (s, { frequency, filters, masks }) => {
    s.setFrequency(frequency);
    s.setFilters(filters.htmlCut, filters.cppCut, filters.returnCode);
    return { masksTaken: s.setMasks(masks.zenkaku, masks.hankaku) };
  },
  smile: (s, { seed }) => ({ failure: s.smile(seed, report), ...state(s, true) }),
  effect: (s, { effect, from, to, seed }) => ({ failure: s.effect(effect, from, to, seed), ...state(s, true) }),
  undo: (s) => ({ undone: s.undo(), ...state(s, true) }),
  findPlace: (s, { at, down }) => ({ range: s.findPlace(at, down), messages: s.takeMessages() }),
  fileBytes: (s) => ({ bytes: s.fileBytes() }),
  htmlBytes: (s) => ({ bytes: s.htmlBytes(report) }),
};

// Opening smiles the text, as the desktop program does.
function afterOpen(session, failure, seed) {
  if (failure) return { failure, ...state(session, false) };
  return { failure: session.smile(seed, report), opened: true, ...state(session, true) };
}

onmessage = async ({ data: { id, op, args } }) => {
  try {
    const session = await ready;
    const result = operations[op](session, args || {});
    const transfer = ['units', 'places', 'bytes']
      .filter((key) => result[key] && result[key].buffer)
      .map((key) => result[key].buffer);
    postMessage({ id, result }, transfer);
  } catch (error) {
    // A module that aborted (out of memory past the most it may grow to) cannot go on.
    const fatal = error instanceof WebAssembly.RuntimeError;
    postMessage({ id, error: String(error && error.message ? error.message : error), fatal });
    if (fatal) close();
  }
};

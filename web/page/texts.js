// The page's fixed texts: Japanese as the desktop program words them, and an
// English fallback for a browser whose language is not Japanese.
const ja = {
  title: 'ぐりんまーく',
  tagline: '日本語の文章を（笑）わせます。文章はこの機械から出ません。',
  open: '開く(&O)...',
  pasteLabel: 'ここに文章を貼り付けるか、ファイルをドロップしてください。',
  openTyped: 'この文章を開く',
  frequency: 'スマイル頻度',
  percent: '％',
  seed: '種',
  newSeed: '新しい種',
  rules: 'スマイルモード',
  builtIn: '組み込み',
  loadRules: 'ﾌｧｲﾙﾛｰﾄﾞ...',
  filters: 'フィルタ',
  htmlCut: 'HTML',
  cppCut: 'C++コメント',
  returnCode: '改行コード',
  masks: '伏せ字',
  zenkaku: '全角',
  hankaku: '半角',
  badMask: (full, half) => `伏せ字「${full}」「${half}」の一方が Shift_JIS で表せません。前の伏せ字のままです。別の文字にしてください。`,
  smile: 'さらにスマイル(&R)',
  undo: '元に戻す(&U)',
  next: 'スマイル箇所の下方向検索(&D)',
  prev: 'スマイル箇所の上方向検索(&U)',
  effects: '選択範囲エフェクト(&E)',
  mask: '伏せ字(&H)',
  delete: 'ランダム削除(&D)',
  reverse: 'リバース(&R)',
  saveText: '名前を付けて保存(&A)...',
  saveHtml: 'ＨＴＭＬ形式で保存(&H)...',
  idle: '淑女(ﾚﾃﾞｨ)',
  viewName: '本文',
  places: (n) => `スマイル箇所 ${n}`,
  prevPart: '前の部分',
  nextPart: '次の部分',
  part: (from, to, all) => `${from.toLocaleString('ja')}〜${to.toLocaleString('ja')}文字目を表示中（全${all.toLocaleString('ja')}文字）`,
  encoding: (label, lf) => `${label}・${lf ? 'LF' : 'CR LF'}`,
  modeFailed: (name, text) => `「${name}」\n${text}\n組み込みのルールか前のルールのままです。行を直すか、別のファイルを選んでください。`,
  readFailed: (name, text) => `「${name}」を読み込めませんでした。\n${text}`,
  writeFailed: (text) => `保存できませんでした。\n${text}\n文字をすべて表せる形式 (UTF-8 など) の元のファイルで試してください。`,
  workerLost: '処理中にメモリが足りなくなりました。文章をもう一度開いてください。',
  workerFailed: 'WebAssembly を読み込めませんでした。ページをローカルのサーバー (python3 -m http.server など) から開いてください。',
};

const en = {
  title: 'Grinmark',
  tagline: 'Smiles Japanese text. Your text never leaves this machine.',
  open: 'Open...',
  pasteLabel: 'Paste text here or drop a file on the page.',
  openTyped: 'Open this text',
  frequency: 'Frequency',
  percent: '%',
  seed: 'Seed',
  newSeed: 'New seed',
  rules: 'Smile mode',
  builtIn: 'Built-in rules',
  loadRules: 'Load .sml...',
  filters: 'Filters',
  htmlCut: 'HTML',
  cppCut: 'C++ comments',
  returnCode: 'Line ends',
  masks: 'Masks',
  zenkaku: 'Full width',
  hankaku: 'Half width',
  badMask: (full, half) => `The mask "${full}" or "${half}" has no Shift_JIS form; the masks in use stay. Choose another character.`,
  smile: 'Smile',
  undo: 'Undo',
  next: 'Next place',
  prev: 'Previous place',
  effects: 'Selection effects',
  mask: 'Mask',
  delete: 'Random delete',
  reverse: 'Reverse',
  saveText: 'Download text',
  saveHtml: 'Download HTML',
  idle: 'Ready',
  viewName: 'Text',
  places: (n) => `${n} smiled places`,
  prevPart: 'Previous part',
  nextPart: 'Next part',
  part: (from, to, all) => `Showing characters ${from.toLocaleString('en')}–${to.toLocaleString('en')} of ${all.toLocaleString('en')}`,
  encoding: (label, lf) => `${label}, ${lf ? 'LF' : 'CR LF'}`,
  modeFailed: (name, text) => `${name}\n${text}\nThe rules in use stay. Fix that line or choose another file.`,
  readFailed: (name, text) => `${name} cannot be read.\n${text}`,
  writeFailed: (text) => `Cannot download the text.\n${text}\nTry a file in an encoding that holds every character (UTF-8).`,
  workerLost: 'The page ran out of memory during that step. Open the text again.',
  workerFailed: 'The WebAssembly module did not load. Open the page from a local server (python3 -m http.server).',
  // The engine's own messages that come often, in English; others stay as they are.
  engine: {
    'もうここより後ろにはないヨ。': 'No smiled place after this one.',
    'もうここより前にはないヨ。': 'No smiled place before this one.',
    '設定ファイルのロードに失敗しました。': 'The smile-mode file did not load.',
    '文字列の長さが限界を超えました。この変換は無効です。': 'The text would grow past its limit; nothing was changed.',
  },
};

// Japanese when the browser prefers it, else English.
export function pickTexts(languages) {
  const first = (languages && languages[0]) || '';
  return first.toLowerCase().startsWith('ja') ? ja : en;
}

// A message of the engine in the page's language, line by line.
export function say(texts, message) {
  if (!message || !texts.engine) return message;
  return message.split('\n').map((line) => texts.engine[line] || line).join('\n');
}

// A menu text without its access key and its ellipsis.
export function plain(text) {
  return text.replace(/\(&.\)/, '').replace(/&/, '');
}

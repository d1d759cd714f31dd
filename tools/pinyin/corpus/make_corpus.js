// Turns titles (one a line on standard input) into the recall corpus: for the first run of
// Chinese characters of each, word-level readings from npm's pinyin-pro (an independent source,
// used once here and by nothing that builds or runs), typed four ways. Prints
// "title<TAB>initials<TAB>full<TAB>first whole, rest initials<TAB>full less its last letter".
//     (cd /tmp/corpus && npm install pinyin-pro@3.29.5)
//     NODE_PATH=/tmp/corpus/node_modules node tools/pinyin/corpus/make_corpus.js \
//         < titles.txt > bench/data/pinyin_titles.tsv
const { pinyin } = require('pinyin-pro');
const titles = require('fs').readFileSync(0, 'utf8').split('\n').filter(Boolean);
for (const title of titles) {
  const run = (title.match(/[\u3400-\u4dbf\u4e00-\u9fff]+/) || [])[0];
  if (!run) continue;
  const syllables = pinyin(run, { toneType: 'none', type: 'array', v: true })
      .map((s) => s.toLowerCase());
  if (syllables.some((s) => !/^[a-z]+$/.test(s))) continue;
  const full = syllables.join('');
  const initials = syllables.map((s) => s[0]).join('');
  const mix = syllables[0] + syllables.slice(1).map((s) => s[0]).join('');
  const unfinished = full.length > 1 ? full.slice(0, -1) : full;
  console.log([title, initials, full, mix, unfinished].join('\t'));
}

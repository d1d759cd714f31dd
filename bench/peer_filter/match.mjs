// The peer engine on the same lists and requests as bench_filter: how long each decision
// takes, and what it decides.
//
//   node match.mjs DECISIONS-OUT LIST... < requests.tsv
//
// Prints its figures as "name value" lines; writes "block" or "allow" per request.
import { FiltersEngine, Request } from '@ghostery/adblocker';
import { readFileSync, writeFileSync } from 'node:fs';

const [out, ...lists] = process.argv.slice(2);
const started = process.hrtime.bigint();
const engine = FiltersEngine.parse(lists.map((l) => readFileSync(l, 'utf8')).join('\n'), {
  enableInMemoryCache: false, // every decision worked out, as Tarvel's are
  loadCosmeticFilters: true,
});
const ready = Number(process.hrtime.bigint() - started) / 1e6;
const lines = readFileSync(0, 'utf8').split('\n').filter((l) => l.length > 0);
const requests = lines.map((line) => {
  const [url, sourceUrl, type] = line.split('\t');
  return { url, sourceUrl, type: type === 'subdocument' ? 'sub_frame' : type };
});
const decide = (r) => {
  const result = engine.match(Request.fromRawDetails(r));
  return result.match || result.redirect !== undefined;
};
for (const r of requests) decide(r); // warm-up
const times = new Float64Array(requests.length);
const decisions = [];
for (let i = 0; i < requests.length; i += 1) {
  const t0 = process.hrtime.bigint();
  const blocked = decide(requests[i]);
  times[i] = Number(process.hrtime.bigint() - t0) / 1000;
  decisions.push(blocked ? 'block' : 'allow');
}
writeFileSync(out, decisions.join('\n') + '\n');
times.sort();
const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
global.gc?.();
console.log(`peer_ready_ms ${ready.toFixed(0)}`);
console.log(`peer_median_us ${at(0.5).toFixed(2)}`);
console.log(`peer_p99_us ${at(0.99).toFixed(2)}`);
console.log(`peer_heap_mib ${(process.memoryUsage().heapUsed / 1048576).toFixed(1)}`);

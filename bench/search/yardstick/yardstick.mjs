// Times a JavaScript fuzzy matcher (fuse.js, the one users know) on the search benchmark's data,
// query by query, and sets our figures beside it. Run by hand (see bench/README.md):
//
//   build/bench/bench_search --write-data /tmp/search-data.json
//   build/bench/bench_search --benchmark_format=json > /tmp/ours.json
//   (cd bench/search/yardstick && npm ci && node yardstick.mjs /tmp/search-data.json /tmp/ours.json)
//
// The files after the first are optional: each is a run of ours (say, one with
// --search-threads=0 and one without), set beside fuse.js in a column of its own. Each query is run once to warm up, then `--runs` times (5 by
// default); its figure is the median. A query's time covers both searches of a keystroke
// (workspaces by name and note, resources by name).
import Fuse from 'fuse.js';
import { readFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';

const args = process.argv.slice(2);
let runs = 5;
const files = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs') runs = Math.max(1, Number.parseInt(args[++i], 10));
  else files.push(args[i]);
}
if (files.length < 1) {
  console.error('usage: node yardstick.mjs DATA.json [OURS.json...] [--runs N]');
  process.exit(2);
}
const data = JSON.parse(readFileSync(files[0], 'utf8'));

// Our settings: location 0, distance 100, threshold 0.4, case ignored, the name counting
// twice the note, no extended search. fuse.js has no scoring of each word of the query on its
// own beside the whole query; its token search is the nearest it offers, so both modes are timed.
const common = {
  location: 0,
  distance: 100,
  threshold: 0.4,
  isCaseSensitive: false,
  useExtendedSearch: false,
  includeScore: true,
  shouldSort: true,
};
function matchers(useTokenSearch) {
  const options = { ...common, useTokenSearch };
  return {
    workspaces: new Fuse(data.workspaces, { ...options, keys: [{ name: 'name', weight: 1 }, { name: 'note', weight: 0.5 }] }),
    resources: new Fuse(data.resources, options),
  };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function time(fuse) {
  const one = (query) => {
    const start = performance.now();
    fuse.workspaces.search(query);
    fuse.resources.search(query);
    return performance.now() - start;
  };
  for (const query of data.queries) one(query);
  return data.queries.map((query) => median(Array.from({ length: runs }, () => one(query))));
}

const modes = { plain: time(matchers(false)), tokens: time(matchers(true)) };

function readOurs(file) {
  const byLabel = new Map();
  for (const b of JSON.parse(readFileSync(file, 'utf8')).benchmarks ?? []) {
    if (!b.name.startsWith('BM_Query/') || (b.run_type && b.run_type !== 'iteration')) continue;
    const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit] ?? 1;
    const value = b.real_time * scale;
    // Of repetitions, the fastest.
    byLabel.set(b.label, Math.min(byLabel.get(b.label) ?? Infinity, value));
  }
  return data.queries.map((query) => byLabel.get(query));
}
const ours = files.slice(1).map((file) => ({ name: file.replace(/^.*\//, ''), times: readOurs(file) }));

const fixed = (value) => (value === undefined ? '-' : value.toFixed(2));
const ratio = (theirs, mine) => (mine ? (theirs / mine).toFixed(1) + 'x' : '-');
console.log(`${data.workspaces.length} workspaces, ${data.resources.length} resources, ${runs} runs a query (ms)`);
const header = ['query', 'fuse plain', 'fuse tokens'];
for (const { name } of ours) header.push(name, `plain/${name}`, `tokens/${name}`);
console.log(header.join('\t'));
data.queries.forEach((query, i) => {
  const row = [JSON.stringify(query), fixed(modes.plain[i]), fixed(modes.tokens[i])];
  for (const { times } of ours) row.push(fixed(times[i]), ratio(modes.plain[i], times[i]), ratio(modes.tokens[i], times[i]));
  console.log(row.join('\t'));
});
const summary = (label, values) => {
  const slowest = values.reduce((worst, value, i) => (value > values[worst] ? i : worst), 0);
  console.log(`${label}: median ${fixed(median(values))}, slowest ${fixed(values[slowest])} (${JSON.stringify(data.queries[slowest])})`);
};
summary('fuse plain', modes.plain);
summary('fuse tokens', modes.tokens);
for (const { name, times } of ours) {
  if (!times.every((value) => value !== undefined)) {
    console.log(`${name}: not every query was timed`);
    continue;
  }
  summary(name, times);
  const ratios = (theirs) => times.map((v, i) => theirs[i] / v);
  const low = (values) => Math.min(...values).toFixed(1);
  console.log(`${name} against fuse.js, per query: plain median ${median(ratios(modes.plain)).toFixed(1)}x (lowest ${low(ratios(modes.plain))}x), ` +
    `tokens median ${median(ratios(modes.tokens)).toFixed(1)}x (lowest ${low(ratios(modes.tokens))}x)`);
}

// The web page for readers: how much the engine adds to every page, and how long a move takes
// on a very long paragraph in Debian's Chromium, beside the terminal player on the same game.
//
//   node web_bench.mjs --bin BUILD/bin --examples examples --out DIR [--runs N]
//
// Prints one line per figure.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) => {
  if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
  return pairs;
}, []));
const velmora = path.join(args.bin, 'velmora');
const out = path.resolve(args.out);
const runs = Number(args.runs || 5);
fs.mkdirSync(out, { recursive: true });
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(1) + ' KB';

function publish(game, name) {
  const page = path.join(out, `${name}.html`);
  execFileSync(velmora, ['publish', game, '-o', page]);
  return page;
}

// The page's size and the engine's share of it (the second script element), plain and gzipped.
const small = publish(path.join(args.examples, 'zamek.pgt'), 'zamek');
const html = fs.readFileSync(small, 'utf8');
const scripts = [...html.matchAll(/<script>\n([\s\S]*?)\n<\/script>/g)].map((m) => m[1]);
const engine = Buffer.from(scripts[0], 'utf8');
console.log(`page for zamek.pgt: ${kb(Buffer.byteLength(html))} (${kb(zlib.gzipSync(html, { level: 9 }).length)} gzipped)`);
console.log(`engine inside it: ${kb(engine.length)} (${kb(zlib.gzipSync(engine, { level: 9 }).length)} gzipped)`);

// A game with two paragraphs of 1.4 MB each (Windows-1250, words of 2 to 9 letters): choice 1
// leads from one to the other, so every move draws a new paragraph; choice 2 leads back to the
// same one (the page leaves an unchanged screen as it is).
let x = 12345;
function paragraph() {
  const words = [];
  let size = 0;
  while (size < 1.4e6) {
    x = (x * 1103515245 + 12345) >>> 0;
    const word = 'abcdefghijklmnoprstuwyz'.slice(x % 14, x % 14 + 2 + (x >>> 8) % 8);
    words.push(word);
    size += word.length + 1;
  }
  return words.join(' ');
}
const game = path.join(out, 'long.pgt');
fs.writeFileSync(game, ['[Glowne]', 'Nazwa=Dlugi', 'Naglowek=1', 'Naglowek1=DLUGI', '[0]', 'Linia1=START',
  'Pierwsza=Czytaj', 'PierwszaNr=1',
  '[1]', `Text=${paragraph()}`, 'Pierwsza=Dalej', 'PierwszaNr=2', 'Druga=Jeszcze raz', 'DrugaNr=1',
  '[2]', `Text=${paragraph()}`, 'Pierwsza=Dalej', 'PierwszaNr=1', 'Druga=Jeszcze raz', 'DrugaNr=2',
  ''].join('\r\n'), 'latin1');

// The terminal player: the script mode's time for N moves less its time for none, per move.
function timed(keys) {
  const started = process.hrtime.bigint();
  execFileSync(velmora, ['play', game, '--script', keys, '--side-folder', out + '/'], { stdio: ['ignore', 'ignore', 'ignore'] });
  return Number(process.hrtime.bigint() - started) / 1e6;
}
const terminal = [];
for (let i = 0; i < 3; ++i) terminal.push((timed('1\n'.repeat(1 + runs)) - timed('1\n')) / runs);
console.log(`terminal player, a move to the other 1.4 MB paragraph: ${median(terminal).toFixed(0)} ms (median of 3 runs of ${runs})`);

// The page: a click on a choice, timed until the new screen is laid out and painted.
const browser = await chromium.launch({ executablePath: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox'] });
for (const viewport of [{ width: 1280, height: 900 }, { width: 390, height: 844 }]) {
  const page = await (await browser.newContext({ viewport })).newPage();
  await page.goto('file://' + publish(game, 'long'));
  await page.waitForSelector('body[data-ready="1"]', { timeout: 120000 });
  await page.click('#Pole .choice[data-choice="1"]');
  for (const [choice, what] of [['1', 'a move to the other 1.4 MB paragraph'], ['2', 'a move back to the same 1.4 MB paragraph']]) {
    const times = [];
    for (let i = 0; i < runs; ++i) {
      times.push(await page.evaluate((k) => new Promise((done) => {
        const started = performance.now();
        document.querySelector(`#Pole .choice[data-choice="${k}"]`).click();
        void document.body.offsetHeight;
        requestAnimationFrame(() => setTimeout(() => done(performance.now() - started), 0));
      }), choice));
    }
    console.log(`page at ${viewport.width} px, ${what}: ${median(times).toFixed(0)} ms (median of ${runs})`);
  }
  await page.context().close();
}
await browser.close();

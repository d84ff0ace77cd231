// The web edition in real browsers (Debian's Chromium, headless, driven by playwright-core; a
// smoke run in Firefox ESR through WebDriver BiDi with puppeteer-core).
//
//   node web_test.mjs --bin BUILD/bin --data tests/data --examples examples --out DIR [--only NAME]
//
// Publishes games with "velmora publish" and plays them in the page, comparing every screen with
// what "velmora play --script" shows for the same keys: the example games and games made by
// velmora_gen, with keys and with clicks, in the grid of a wide screen and in the reading layout
// of phones 320, 360 and 390 px wide (every word of the engine's screen shown, none overlapped).
// The reader's place survives a reload, Back and reopening; the focus returns to the choice line
// after every control; two games of one name keep their own saves; the live region tells the
// new paragraph and the end of the game; a finger gets the reading layout and every control is
// at least 44 px square; a paragraph longer than the text rows is warned of at publishing and
// shown whole in the reading layout; two games with the same title block keep their own saves
// while a new edition keeps its place (a folder's address and its index.html being one page, and
// another game published over a page finding none of the saves of the one before); a
// saved game and the colours survive a reload; hostile game files show no markup and run no
// script; nothing is fetched. Screenshots land in DIR. Exits 1 on the first
// failed check, with what differed.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) => {
  if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
  return pairs;
}, []));
for (const need of ['bin', 'data', 'examples', 'out'])
  if (!args[need]) throw new Error(`missing --${need}`);
const velmora = path.join(args.bin, 'velmora');
const generator = path.join(args.bin, 'velmora_gen');
const out = path.resolve(args.out);
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });
const browserPath = process.env.VELMORA_CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(browserPath)) throw new Error(`no browser at ${browserPath} (apt install chromium)`);

let tempCount = 0;
function tempDir(name) {
  const dir = path.join(out, `${name}-${++tempCount}`);
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

function publish(game, name) {
  const page = path.join(out, `${name}.html`);
  execFileSync(velmora, ['publish', game, '-o', page], { stdio: ['ignore', 'ignore', 'inherit'] });
  return page;
}

// "velmora play --script": the events after the start, one per Enter, save and load, each with
// the screen when one was drawn. Only the shape of the output is read ("=== " headings, "|"
// lines), never the wording of a heading.
function playScript(game, keys, sideFolder) {
  let text;
  try {
    text = execFileSync(velmora, ['play', game, '--script', keys, '--columns', process.env.WEB_TEST_COLUMNS || '74',
      '--side-folder', sideFolder], { encoding: 'utf8', env: { ...process.env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8' } });
  } catch (e) {
    if (e.status !== 1) throw e; // 1: an error box was shown, the output is still whole
    text = e.stdout;
  }
  const events = [];
  for (const line of text.split('\n')) {
    if (line.startsWith('=== ')) events.push({ screen: null });
    else if (line.startsWith('|')) {
      const e = events[events.length - 1];
      (e.screen ??= []).push(line.slice(1));
    }
  }
  return events;
}

// A random walk of keys, the same for both players: choices (sometimes two digits before Enter,
// sometimes Enter on an empty line), saves and loads.
function walkKeys(seed, steps) {
  let x = seed >>> 0 || 1;
  const rand = () => { x ^= x << 13; x >>>= 0; x ^= x >>> 17; x ^= x << 5; x >>>= 0; return x / 4294967296; };
  let keys = '';
  for (let i = 0; i < steps; ++i) {
    const r = rand();
    const digit = String(1 + Math.floor(rand() * 4));
    if (r < 0.05) keys += 's';
    else if (r < 0.09) keys += 'l';
    else if (r < 0.12) keys += '\n';
    else if (r < 0.16) keys += digit + String(1 + Math.floor(rand() * 4)) + '\n';
    else keys += digit + '\n';
  }
  return keys;
}

const browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox'] });

async function openPage(file, context, viewport = { width: 1280, height: 900 }) {
  const page = await (context ?? await browser.newContext({ viewport })).newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('dialog', (d) => { page.problems.push(`dialog: ${d.message()}`); d.dismiss(); });
  page.on('request', (r) => {
    const url = r.url();
    if (!url.startsWith('file:') && !url.startsWith('data:')) page.problems.push(`request: ${url}`);
  });
  await page.goto('file://' + file);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
  return page;
}
// The grid's display lines: a row holds one, a block of rows one a line.
const gridLines = (nodes) => nodes.flatMap((r) => (r.classList.contains('rows') ? r.textContent.split('\n') : [r.textContent]));
const rows = (page) => page.$$eval('#Pole .row, #Pole .rows', gridLines);
const ended = (page) => page.$eval('#zakonczenie', (e) => !e.hidden);

function sameScreen(actual, expected, what) {
  if (JSON.stringify(actual) === JSON.stringify(expected)) return;
  const diff = [];
  for (let i = 0; i < Math.max(actual.length, expected.length); ++i)
    if (actual[i] !== expected[i])
      diff.push(`  line ${i}: page ${JSON.stringify(actual[i])}\n          player ${JSON.stringify(expected[i])}`);
  throw new Error(`${what}: the page's screen differs from velmora play's\n${diff.slice(0, 6).join('\n')}`);
}

// Answers a dialog of the page (a click on its button, or a key) and waits for its "close"
// event, which the browser fires after the click: the page acts on the answer there.
async function answer(page, dialog, act) {
  await page.evaluate((id) => {
    const node = document.getElementById(id);
    node.dataset.closed = '';
    node.addEventListener('close', () => { node.dataset.closed = '1'; }, { once: true });
  }, dialog);
  if (act.startsWith('#')) await page.click(act);
  else await page.keyboard.press(act);
  await page.waitForFunction((id) => document.getElementById(id).dataset.closed === '1', dialog);
}

// The reading layout of a narrow screen against the engine's screen for the same keys: every
// character of the screen model shows, in order (blanks aside, since the text flows), each word
// has a box of its own that no other word's box overlaps, inside the page's width (or inside a
// drawing that scrolls sideways), the blocks stand one under the other, nothing is cut, and the
// text is at least 14 px.
async function sameReading(page, expected, what) {
  // Parts of a long text that the browser lays out only on screen hold an estimated room until
  // they are first shown: each is scrolled to, as a reader reaches it, before the page is read.
  await page.evaluate(async () => {
    const parts = document.querySelectorAll('#Pole .part');
    if (!parts.length) return;
    const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    for (const part of parts) {
      part.scrollIntoView();
      await frame();
    }
    window.scrollTo(0, 0);
    await frame();
  });
  const m = await page.evaluate(() => {
    const pole = document.getElementById('Pole');
    const width = document.documentElement.clientWidth;
    const words = [];
    const walker = document.createTreeWalker(pole, NodeFilter.SHOW_TEXT);
    let text = '';
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      text += node.data;
      const re = /\S+/g;
      for (let w = re.exec(node.data); w; w = re.exec(node.data)) {
        const range = document.createRange();
        range.setStart(node, w.index);
        range.setEnd(node, w.index + w[0].length);
        const scroller = node.parentElement.closest('.scroll');
        for (const r of range.getClientRects())
          if (r.width > 0.5) words.push({ word: w[0], l: r.left, r: r.right, t: r.top, b: r.bottom, scroller: !!scroller });
        if (![...range.getClientRects()].some((r) => r.width > 0.5 && r.height > 0.5))
          words.push({ word: w[0], empty: true });
      }
    }
    const blocks = [...pole.children].map((b) => {
      const r = b.getBoundingClientRect();
      return { cls: b.className, t: r.top, b: r.bottom, l: r.left, r: r.right,
        cut: !b.classList.contains('scroll') && b.scrollWidth > b.clientWidth + 1,
        font: parseFloat(getComputedStyle(b).fontSize) };
    });
    return { layout: pole.dataset.layout, text, words, blocks, width,
      pageWidth: document.documentElement.scrollWidth };
  });
  const fail = (why) => { throw new Error(`${what}: ${why}`); };
  if (m.layout !== 'reading') fail(`layout ${m.layout}, not the reading layout`);
  if (m.pageWidth > m.width) fail(`the page is ${m.pageWidth} px wide in ${m.width} px`);
  const squeeze = (t) => t.replace(/\s+/g, '');
  if (squeeze(m.text) !== squeeze(expected.join(''))) {
    const a = squeeze(m.text), b = squeeze(expected.join(''));
    let i = 0;
    while (i < a.length && a[i] === b[i]) ++i;
    fail(`the text differs from the engine's screen at ${i}: page ${JSON.stringify(a.slice(i, i + 40))}, player ${JSON.stringify(b.slice(i, i + 40))}`);
  }
  for (const w of m.words) {
    if (w.empty) fail(`"${w.word}" has no box`);
    if (!w.scroller && (w.l < -0.5 || w.r > m.width + 0.5)) fail(`"${w.word}" runs out of the page (${w.l}..${w.r} of ${m.width})`);
  }
  const boxes = m.words.filter((w) => !w.empty).sort((a, b) => a.t - b.t);
  for (let i = 0; i < boxes.length; ++i)
    for (let j = i + 1; j < boxes.length && boxes[j].t < boxes[i].b - 0.5; ++j) {
      const a = boxes[i], b = boxes[j];
      if (a.l < b.r - 0.5 && b.l < a.r - 0.5 && a.t < b.b - 0.5 && b.t < a.b - 0.5)
        fail(`"${a.word}" and "${b.word}" overlap`);
    }
  for (let i = 0; i < m.blocks.length; ++i) {
    const b = m.blocks[i];
    if (b.cut) fail(`block ${i} (${b.cls}) cuts its text`);
    if (i > 0 && b.t < m.blocks[i - 1].b - 0.5) fail(`block ${i} (${b.cls}) overlaps the one above`);
    if (b.r > m.width + 0.5) fail(`block ${i} (${b.cls}) is wider than the page`);
    if (!/drawing|gap/.test(b.cls) && b.font < 14) fail(`block ${i} (${b.cls}) has ${b.font} px text`);
  }
}

// Plays `keys` in the page (digits and Enter as keys, or a choice as a click on its row when
// `clicks`; "s" and "l" as the menu's buttons) and checks each event against the script.
// `reading` gives what the reading layout shows for a screen of the player whose text the
// choice rows cover (the whole text); other screens it shows as they are.
async function playBoth(name, game, keys, { clicks = false, restart = false, viewport, shots, reading } = {}) {
  const events = playScript(game, keys, tempDir(name));
  const page = await openPage(publish(game, name), null, viewport);
  const compare = viewport
    ? async (expected, what) => {
      await sameReading(page, reading ? reading(expected) : expected, what);
      if (shots && shots.length) await page.screenshot({ path: shots.shift(), fullPage: true });
    }
    : async (expected, what) => sameScreen(await rows(page), expected, what);
  let screen = events[0].screen;
  await compare(screen, `${name}: start screen`);
  let event = 1;
  let typed = '';
  for (let i = 0; i < keys.length && event < events.length; ++i) {
    const k = keys[i];
    if (k >= '1' && k <= '4') {
      if (clicks && keys[i + 1] === '\n' && typed === '') {
        const row = await page.$(`#Pole .choice[data-choice="${k}"]`);
        if (row) {
          await row.click();
          ++i; // the click is the digit and Enter
          const e = events[event++];
          if (e.screen) screen = e.screen;
          if (await ended(page)) {
            assert.equal(event, events.length, `${name}: the page ended the game before the player did`);
            break;
          }
          await compare(screen, `${name}: click ${k} (event ${event - 1})`);
          continue;
        }
      }
      await page.press('#Wpisz', k);
      if (typed === '') typed = k;
      continue;
    }
    if (k === '\n') await page.press('#Wpisz', 'Enter');
    else if (k === 's') await page.click('#Zapisz1');
    else if (k === 'l') await page.click('#Wczytaj1');
    else continue;
    typed = '';
    const e = events[event++];
    if (e.screen) screen = e.screen;
    if (await ended(page)) {
      assert.equal(event, events.length, `${name}: the page ended the game before the player did`);
      break;
    }
    await compare(screen, `${name}: key ${JSON.stringify(k)} (event ${event - 1})`);
  }
  assert.equal(event, events.length, `${name}: the page took fewer steps than the player`);
  const playerEnded = event === events.length && !events[events.length - 1].screen &&
    keys.length > 0 && (await ended(page));
  if (restart && playerEnded) {
    // The closing screen's button starts the game again, with an empty inventory.
    await page.click('#odNowa');
    assert.equal(await ended(page), false);
    await compare(events[0].screen, `${name}: start again`);
  }
  assert.deepEqual(page.problems, [], `${name}: ${page.problems.join('; ')}`);
  await page.context().close();
  return { events: events.length, ended: playerEnded };
}

const checks = [];
async function check(name, body) {
  if (args.only && !name.includes(args.only)) return;
  const started = Date.now();
  const note = await body();
  checks.push(`ok  ${name}${note ? ', ' + note : ''} (${Date.now() - started} ms)`);
  console.log(checks[checks.length - 1]);
}

try {
  // The example games, with keys and with clicks.
  for (const example of ['wyprawa', 'zamek']) {
    const game = path.join(args.examples, `${example}.pgt`);
    for (const seed of [1, 2, 3]) {
      await check(`${example} keys seed ${seed}`, async () => {
        return `${(await playBoth(`${example}-keys-${seed}`, game, walkKeys(seed, 60))).events} screens`;
      });
    }
    await check(`${example} clicks`, async () => {
      return `${(await playBoth(`${example}-clicks`, game, walkKeys(7, 60), { clicks: true })).events} screens`;
    });
  }

  // The whole example game to its end, by clicks: choice 1 on every screen ends it.
  await check('wyprawa played to its end by clicks', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const result = await playBoth('wyprawa-end', game, '1\n'.repeat(40), { clicks: true, restart: true });
    assert.ok(result.ended, 'choice 1 all the way did not reach the closing screen');
  });

  // Generated games of a few hundred paragraphs.
  for (const seed of [11, 12, 13]) {
    await check(`generated game seed ${seed}`, async () => {
      const game = path.join(out, `gen-${seed}.pgt`);
      execFileSync(generator, ['--paragraphs', '300', '--seed', String(seed), game]);
      return `${(await playBoth(`gen-${seed}`, game, walkKeys(seed, 80))).events} screens`;
    });
  }

  // A saved game and the colours survive a reload; -2 on the start screen loads the same game.
  await check('save and colours survive a reload', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const keys = '1\n1\n2\n1\n';
    const side = tempDir('reload');
    playScript(game, keys + 's', side);
    const loaded = playScript(game, 'l', side)[1].screen;
    const file = publish(game, 'wyprawa-reload');
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    let page = await openPage(file, context);
    for (const k of keys) await page.press('#Wpisz', k === '\n' ? 'Enter' : k);
    await page.click('#Zapisz1');
    await page.click('#Kolory1');
    await page.click('#paletaTlo input[aria-label="granatowy"]');
    await page.click('#paletaCzcionka input[aria-label="żółty"]');
    await answer(page, 'Kolory', '#koloryOk');
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    const colours = await page.$eval('#Pole', (e) => [getComputedStyle(e.parentElement.parentElement).backgroundColor, getComputedStyle(e).color]);
    assert.deepEqual(colours, ['rgb(0, 0, 128)', 'rgb(255, 255, 0)'], 'colours after a reload');
    await page.click('#Wczytaj1');
    sameScreen(await rows(page), loaded, 'Wczytaj after a reload');
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    sameScreen(await rows(page), loaded, 'the place after a reload');
    // Restart asks first and keeps the saved game: -2 on the start screen loads it.
    await page.click('#OdNowa1');
    await answer(page, 'Restart', '#restartTak');
    sameScreen(await rows(page), playScript(game, '', tempDir('reload-start'))[0].screen, 'restart');
    await page.press('#Wpisz', '2');
    await page.press('#Wpisz', 'Enter');
    sameScreen(await rows(page), loaded, 'choice -2 after a restart');
    assert.deepEqual(page.problems, []);
    await page.screenshot({ path: path.join(out, 'desktop.png') });
    await context.close();
  });

  // Hostile game files: the page plays or shows the defaults, and shows no markup.
  const hostile = fs.readdirSync(path.join(args.data, 'hostile')).filter((f) => f.endsWith('.pgt'))
    .map((f) => path.join(args.data, 'hostile', f));
  hostile.push(path.join(args.data, 'web', 'markup.pgt'));
  for (const game of hostile) {
    const name = path.basename(game, '.pgt');
    await check(`hostile ${name}`, async () => {
      const page = await openPage(publish(game, `hostile-${name}`));
      const shape = async () => page.evaluate(() => ({
        pwned: window.__pwned,
        scripts: document.scripts.length,
        rowsWithElements: [...document.querySelectorAll('#Pole .row, #Pole .rows')].filter((r) => r.children.length).length,
        strangers: document.querySelectorAll('img, iframe, object, embed, style:not(head style), b, i, u, h1:not(#nazwa), a:not(dialog a), [onclick], [onerror]').length,
      }));
      await page.press('#Wpisz', '1');
      await page.press('#Wpisz', 'Enter');
      await page.click('#Informacje1');
      const links = await page.$$eval('#Info a', (as) => as.map((a) => a.href));
      for (const href of links) assert.match(href, /^(https?:|mailto:)/, `${name}: link ${href}`);
      assert.ok(!links.some((h) => /attach/i.test(h)), `${name}: a mail link keeps an attachment`);
      await page.keyboard.press('Escape');
      const s = await shape();
      assert.equal(s.pwned, undefined, `${name}: game text ran as script`);
      assert.equal(s.scripts, 3, `${name}: script elements`);
      assert.equal(s.rowsWithElements, 0, `${name}: markup in a screen row`);
      assert.equal(s.strangers, 0, `${name}: markup from the game`);
      if (name === 'markup') {
        const text = await page.$eval('#Pole', (e) => e.textContent);
        assert.ok(text.includes('<style>body{display:none}</style>'), 'the text shows as typed');
        assert.equal(await page.title(), '<img src=x onerror="window.__pwned=1">Gra</title><script>window.__pwned=2</script>');
      }
      assert.deepEqual(page.problems, [], `${name}: ${page.problems.join('; ')}`);
      await page.context().close();
    });
  }

  // Phones: the reading layout at 320, 360 and 390 px shows every word of every screen the
  // engine draws, the example games and a generated one, by keys and by taps.
  for (const width of [320, 360, 390]) {
    const viewport = { width, height: 844 };
    await check(`reading layout ${width} px`, async () => {
      let screens = 0;
      const wyprawa = path.join(args.examples, 'wyprawa.pgt');
      const shots = [0, 1].map((i) => path.join(out, `phone-${width}-${i}.png`));
      screens += (await playBoth(`wyprawa-${width}`, wyprawa, walkKeys(width, 40), { viewport, shots })).events;
      screens += (await playBoth(`wyprawa-${width}-taps`, wyprawa, walkKeys(width + 1, 30), { viewport, clicks: true })).events;
      screens += (await playBoth(`zamek-${width}`, path.join(args.examples, 'zamek.pgt'), walkKeys(width + 2, 30), { viewport })).events;
      const gen = path.join(out, `gen-narrow-${width}.pgt`);
      execFileSync(generator, ['--paragraphs', '300', '--seed', String(width), gen]);
      const genShots = [path.join(out, `phone-${width}-gen.png`)];
      screens += (await playBoth(`gen-${width}`, gen, walkKeys(width + 3, 40), { viewport, shots: genShots })).events;
      return `${screens} screens`;
    });
  }

  // A paragraph long enough to be drawn in chunks (more than 100 display lines): every word in
  // the grid and in the reading layout, the chunks one under the other, the end reached at once
  // shown whole, the place kept across a reload.
  await check('a long paragraph in chunks', async () => {
    const words = [];
    for (let i = 0; words.join(' ').length < 20000; ++i) words.push(`słowo${i}`);
    const game = path.join(out, 'long.pgt');
    fs.writeFileSync(game, Buffer.from(['[Glowne]', 'Nazwa=Dlugi', 'Naglowek=1', 'Naglowek1=DLUGI',
      '[0]', 'Linia1=START', 'Pierwsza=Czytaj', 'PierwszaNr=1', '[1]', `Text=${words.join(' ')}`,
      'Pierwsza=Jeszcze raz', 'PierwszaNr=1', ''].join('\r\n').replace(/ł/g, '\xb3'), 'latin1'));
    const expected = playScript(game, '1\n', tempDir('long'));
    assert.ok(expected[1].screen.length > 200, 'the paragraph is not long enough to be chunked');
    await playBoth('long-grid', game, '1\n1\n');
    // The reading layout shows the whole text, then the choice the grid writes over its rows.
    const whole = (screen) => (screen.some((l) => l.includes('słowo0')) ? ['DLUGI', words.join(' '), '1 > Jeszcze raz'] : screen);
    await playBoth('long-reading', game, '1\n1\n', { viewport: { width: 390, height: 844 }, reading: whole });
    // The grid's chunks that are off screen take exactly the room of their rows: the blocks
    // stand one under the other, each as high as its lines.
    const page = await openPage(publish(game, 'long-boxes'));
    await page.press('#Wpisz', '1');
    await page.press('#Wpisz', 'Enter');
    const boxes = await page.$$eval('#Pole .row, #Pole .rows', (rs) => rs.map((r) => {
      const box = r.getBoundingClientRect();
      return { t: box.top, b: box.bottom, lines: r.classList.contains('rows') ? r.textContent.split('\n').length : 1 };
    }));
    assert.ok(await page.$$eval('#Pole .chunk', (cs) => cs.length) > 1, 'the grid is not in chunks');
    const line = boxes.find((b) => b.lines === 1).b - boxes.find((b) => b.lines === 1).t;
    for (let i = 0; i < boxes.length; ++i) {
      assert.ok(Math.abs(boxes[i].b - boxes[i].t - boxes[i].lines * line) < 0.5 * boxes[i].lines, `block ${i} is not as high as its ${boxes[i].lines} lines`);
      if (i > 0) assert.ok(boxes[i].t >= boxes[i - 1].b - 0.5, `block ${i} overlaps block ${i - 1}`);
    }
    await page.context().close();

    // At the end of the text, reached at once (to the end, twice, as the room of the parts between is
    // known only once they have been shown): its last word is on screen, nothing covers it,
    // no word overlaps it and the choice below starts under it; in the grid and in the reading
    // layout. Then the place kept after the move brings the long paragraph back on a reload.
    const last = words[words.length - 1];
    for (const viewport of [{ width: 1280, height: 900 }, { width: 390, height: 844 }]) {
      const context = await browser.newContext({ viewport });
      const long = await openPage(publish(game, `long-end-${viewport.width}`), context);
      await long.press('#Wpisz', '1');
      await long.press('#Wpisz', 'Enter');
      // The live region reads the text's beginning and the choices, not the whole text.
      const said = await long.textContent('#ogloszenie');
      assert.ok(said.startsWith('słowo0 słowo1 ') && said.length < 1200 && said.endsWith('…\n1 > Jeszcze raz'),
        `live region of the long paragraph (${said.length} characters): ${said.slice(-80)}`);
      for (let i = 0; i < 2; ++i) {
        await long.evaluate(() => new Promise((done) => {
          window.scrollTo(0, document.documentElement.scrollHeight);
          requestAnimationFrame(() => requestAnimationFrame(done));
        }));
      }
      const end = await long.evaluate((word) => {
        const pole = document.getElementById('Pole');
        const walker = document.createTreeWalker(pole, NodeFilter.SHOW_TEXT);
        let node = null;
        for (let n = walker.nextNode(); n; n = walker.nextNode()) if (n.data.includes(word)) node = n;
        if (!node) return { missing: true };
        const box = (from, to) => {
          const range = document.createRange();
          range.setStart(node, from);
          range.setEnd(node, to);
          return range.getBoundingClientRect();
        };
        const at = node.data.lastIndexOf(word);
        const w = box(at, at + word.length);
        const hit = document.elementFromPoint((w.left + w.right) / 2, (w.top + w.bottom) / 2);
        const overlapping = [];
        const re = /\S+/g;
        for (let m = re.exec(node.data); m; m = re.exec(node.data)) {
          if (m.index === at) continue;
          const o = box(m.index, m.index + m[0].length);
          if (o.bottom < w.top - 50) continue;
          if (o.left < w.right - 0.5 && w.left < o.right - 0.5 && o.top < w.bottom - 0.5 && w.top < o.bottom - 0.5) overlapping.push(m[0]);
        }
        const blocks = [...pole.querySelectorAll('.row, .rows, :scope > div')];
        const next = blocks.find((b) => !b.contains(node) && (node.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING));
        return { top: w.top, bottom: w.bottom, height: innerHeight, width: w.right - w.left,
          hitHolds: !!hit && hit.contains(node), overlapping, nextTop: next ? next.getBoundingClientRect().top : null };
      }, last);
      const where = `the end of the long paragraph at ${viewport.width} px`;
      assert.ok(!end.missing, `${where}: the last word is not on the page`);
      assert.ok(end.width > 0.5 && end.top >= 0 && end.bottom <= end.height, `${where}: the last word is not on screen (${end.top}..${end.bottom} of ${end.height})`);
      assert.ok(end.hitHolds, `${where}: something covers the last word`);
      assert.deepEqual(end.overlapping, [], `${where}: words overlap the last word`);
      assert.ok(end.nextTop === null || end.nextTop >= end.bottom - 0.5, `${where}: the next block starts above the last word`);
      await long.screenshot({ path: path.join(out, `long-end-${viewport.width}.png`) });
      await long.reload();
      await long.waitForSelector('body[data-ready="1"]');
      if (viewport.width > 500) sameScreen(await rows(long), expected[1].screen, `${where}: the place after a reload`);
      else await sameReading(long, whole(expected[1].screen), `${where}: the place after a reload`);
      assert.deepEqual(long.problems, [], `${where}: ${long.problems.join('; ')}`);
      await context.close();
    }
  });

  // Turning the phone: the grid and the reading layout change places, the place stays.
  await check('rotation keeps the place', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const expected = playScript(game, '1\n2\n', tempDir('rotate'));
    const page = await openPage(publish(game, 'wyprawa-rotate'), null, { width: 1280, height: 900 });
    for (const k of ['1', 'Enter', '2', 'Enter']) await page.press('#Wpisz', k);
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForFunction(() => document.getElementById('Pole').dataset.layout === 'reading');
    await sameReading(page, expected[2].screen, 'portrait');
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => document.getElementById('Pole').dataset.layout === 'grid');
    sameScreen(await rows(page), expected[2].screen, 'landscape');
    await page.context().close();
  });

  // The reader's place survives a reload, Back and Forward, and closing and reopening the page;
  // the closing screen forgets it.
  await check('the place survives reload, Back and reopening', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const keys = '1\n1\n2\n';
    const expected = playScript(game, keys, tempDir('place'));
    const at = expected[expected.length - 1].screen;
    const file = publish(game, 'wyprawa-place');
    const other = publish(path.join(args.examples, 'zamek.pgt'), 'zamek-place');
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    let page = await openPage(file, context);
    for (const k of keys) await page.press('#Wpisz', k === '\n' ? 'Enter' : k);
    sameScreen(await rows(page), at, 'after the moves');
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    sameScreen(await rows(page), at, 'after a reload');
    await page.goto('file://' + other);
    await page.waitForSelector('body[data-ready="1"]');
    await page.goBack();
    await page.waitForSelector('body[data-ready="1"]');
    sameScreen(await rows(page), at, 'after Back');
    await page.goForward();
    await page.waitForSelector('body[data-ready="1"]');
    await page.goBack();
    await page.waitForSelector('body[data-ready="1"]');
    sameScreen(await rows(page), at, 'after Forward and Back');
    await page.close();
    page = await openPage(file, context);
    sameScreen(await rows(page), at, 'after closing and reopening');
    // Restart asks: "Nie" keeps the place.
    await page.click('#OdNowa1');
    await answer(page, 'Restart', '#restartNie');
    sameScreen(await rows(page), at, 'restart refused');
    await page.click('#OdNowa1');
    await answer(page, 'Restart', '#restartTak');
    sameScreen(await rows(page), expected[0].screen, 'restart');
    // To the end; the next visit starts at the start screen.
    for (let i = 0; i < 40 && !(await ended(page)); ++i) {
      await page.press('#Wpisz', '1');
      await page.press('#Wpisz', 'Enter');
    }
    assert.ok(await ended(page), 'choice 1 all the way did not end the game');
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    sameScreen(await rows(page), expected[0].screen, 'reopened after the end');
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  // Keyboard input goes to the choice line after every control.
  await check('focus after each control', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const expected = playScript(game, '1\n1\n1\n1\n1\n', tempDir('focus'));
    const page = await openPage(publish(game, 'wyprawa-focus'));
    const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
    const typeChoice = async (what, step) => {
      await page.keyboard.press('1');
      await page.keyboard.press('Enter');
      sameScreen(await rows(page), expected[step].screen, `"1" and Enter after ${what}`);
    };
    await page.click('#Pole .choice[data-choice="1"]');
    assert.equal(await focused(), 'Wpisz', 'focus after a click on a choice');
    await typeChoice('a click on a choice', 2);
    await page.click('#Zapisz1');
    assert.equal(await focused(), 'Wpisz', 'focus after Zapisz');
    assert.equal(await page.textContent('#status'), 'Gra zapisana.');
    await typeChoice('Zapisz', 3);
    await page.click('#Wczytaj1');
    assert.equal(await focused(), 'Wpisz', 'focus after Wczytaj');
    sameScreen(await rows(page), expected[2].screen, 'Wczytaj');
    await typeChoice('Wczytaj', 3);
    await page.click('#Kolory1');
    await answer(page, 'Kolory', '#koloryAnuluj');
    assert.equal(await focused(), 'Wpisz', 'focus after Kolory');
    await typeChoice('Kolory', 4);
    await page.click('#Informacje1');
    await answer(page, 'Info', '#infoZamknij');
    assert.equal(await focused(), 'Wpisz', 'focus after Informacje');
    await typeChoice('Informacje', 5);
    // The window player's keys: Ctrl+Z saves, Ctrl+I and Ctrl+K open their dialogs.
    await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    await page.keyboard.press('Control+z');
    assert.equal(await page.textContent('#status'), 'Gra zapisana.', 'Ctrl+Z');
    await page.keyboard.press('Control+i');
    assert.ok(await page.$eval('#Info', (d) => d.open), 'Ctrl+I');
    await answer(page, 'Info', 'Escape');
    assert.equal(await focused(), 'Wpisz', 'focus after Escape in Informacje');
    await page.keyboard.press('Control+k');
    assert.ok(await page.$eval('#Kolory', (d) => d.open), 'Ctrl+K');
    await answer(page, 'Kolory', 'Escape');
    // A key typed with the focus on the page's body still reaches the choice line.
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('Delete');
    await page.keyboard.press('1');
    assert.equal(await page.inputValue('#Wpisz'), '1', 'a digit typed on the page');
    // The closing screen: the focus on its restart button, Zapisz off, Enter starts again.
    const toEnd = playScript(game, '1\n'.repeat(40), tempDir('focus-end'));
    for (let i = 0; i < 40 && !(await ended(page)); ++i) {
      await page.keyboard.press('1');
      await page.keyboard.press('Enter');
    }
    assert.ok(await ended(page));
    assert.equal(await focused(), 'odNowa', 'focus on the closing screen');
    assert.ok(await page.$eval('#Zapisz1', (b) => b.disabled), 'Zapisz on the closing screen');
    await page.keyboard.press('Enter');
    sameScreen(await rows(page), toEnd[0].screen, 'Enter on the closing screen');
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  // Two games of the same name in the same browser (every local file is one origin): neither
  // loads the other's saved game, place or colours.
  await check('two games named Zamek kept apart', async () => {
    const bytes = fs.readFileSync(path.join(args.examples, 'zamek.pgt'), 'latin1');
    const gameA = path.join(out, 'zamek-a.pgt');
    const gameB = path.join(out, 'zamek-b.pgt');
    fs.writeFileSync(gameA, bytes.replace('Autor=autor gry', 'Autor=pierwszy autor'), 'latin1');
    fs.writeFileSync(gameB, bytes.replace('Autor=autor gry', 'Autor=drugi autor')
      .replace('Stoisz przed bram', 'Stoisz przed inn\xb9 bram'), 'latin1');
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const a = await openPage(publish(gameA, 'zamek-a'), context);
    for (const k of ['1', 'Enter']) await a.press('#Wpisz', k);
    await a.click('#Zapisz1');
    await a.click('#Kolory1');
    await a.click('#paletaTlo input[aria-label="granatowy"]');
    await answer(a, 'Kolory', '#koloryOk');
    const b = await openPage(publish(gameB, 'zamek-b'), context);
    const bStart = playScript(gameB, 'l', tempDir('zamek-b'));
    sameScreen(await rows(b), bStart[0].screen, 'B opens at its start, not at A\'s place');
    await b.click('#Wczytaj1');
    sameScreen(await rows(b), bStart[1].screen, 'B\'s Wczytaj finds no saved game of A');
    const bg = await b.$eval('#frame', (e) => getComputedStyle(e).backgroundColor);
    assert.equal(bg, 'rgb(0, 0, 0)', 'B keeps its own colours');
    await a.reload();
    await a.waitForSelector('body[data-ready="1"]');
    sameScreen(await rows(a), playScript(gameA, '1\n', tempDir('zamek-a'))[1].screen, 'A keeps its place');
    await context.close();
  });

  // A saved game an earlier page kept under the game's name alone is taken over by the first
  // game of that name that reads it (moved, so it serves one game).
  await check('a saved game of an earlier page is taken over', async () => {
    const game = path.join(args.examples, 'zamek.pgt');
    const side = tempDir('legacy');
    const loaded = playScript(game, '1\ns', side) && playScript(game, 'l', side)[1].screen;
    const saved = fs.readFileSync(path.join(side, 'Zamek.ini'), 'latin1');
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await openPage(publish(game, 'zamek-legacy'), context);
    await page.evaluate((text) => localStorage.setItem('velmora:Zamek.ini', text), saved);
    await page.click('#Wczytaj1');
    sameScreen(await rows(page), loaded, 'Wczytaj of the old slot');
    assert.equal(await page.evaluate(() => localStorage.getItem('velmora:Zamek.ini')), null, 'the old slot stays');
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    await page.click('#Wczytaj1');
    sameScreen(await rows(page), loaded, 'Wczytaj after the move');
    await context.close();
  });

  // The live region tells what changed: the paragraph's text and its choices, not the logo or
  // the rows; the screen itself is not live.
  await check('live region after a move', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const page = await openPage(publish(game, 'wyprawa-live'));
    assert.equal(await page.getAttribute('#Pole', 'aria-live'), null);
    assert.equal(await page.getAttribute('#ogloszenie', 'aria-live'), 'polite');
    await page.press('#Wpisz', '1');
    await page.press('#Wpisz', 'Enter');
    const said = await page.textContent('#ogloszenie');
    assert.ok(said.startsWith('Budzisz się w gospodzie wioski Zawrocie'), `live region: ${said.slice(0, 80)}`);
    assert.ok(said.includes('1 > Zajrzyj do sklepu kupca Hilarego'), 'choice 1 in the live region');
    assert.ok(said.includes('2 > Wyrusz od razu na szlak'), 'choice 2 in the live region');
    assert.ok(!said.includes('W Y P R A W A') && !said.includes('/\\') && !said.includes('====='),
      `the live region repeats the drawing: ${said}`);
    await page.context().close();
  });

  // A tab in game text shows as "velmora play" shows it; no e-mail address, no "Napisz" link;
  // the page describes itself and has an icon.
  await check('tab, no e-mail, description and icon', async () => {
    const game = path.join(args.data, 'web', 'tab_nomail.pgt');
    await playBoth('tab', game, '1\n1\n');
    const page = await openPage(publish(game, 'tab-info'));
    await page.press('#Wpisz', '1');
    await page.press('#Wpisz', 'Enter');
    const text = await page.$eval('#Pole', (e) => e.textContent);
    assert.ok(text.includes('Kolumna druga kolumna'), 'a tab shows as a blank');
    await page.click('#Informacje1');
    assert.equal(await page.$$eval('#Napisz1 a', (as) => as.length), 0, 'a "Napisz" link without an address');
    assert.equal(await page.$$eval('#Strona1 a', (as) => as.length), 1, 'the page link stays');
    assert.ok((await page.getAttribute('meta[name="description"]', 'content')).length > 20);
    assert.match(await page.getAttribute('link[rel="icon"]', 'href'), /^data:image\/svg\+xml,/);
    await page.context().close();
  });

  // "Cofnij" takes back the last move as "velmora play" does with "c", and the kept place keeps
  // the moves to take back across a reload; the high-contrast scheme is one choice in Kolory.
  await check('undo and high contrast', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const keys = '1\n1\n';
    const expected = playScript(game, keys + 'c c', tempDir('undo'));
    assert.equal(expected.length, 5);
    const file = publish(game, 'wyprawa-undo');
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await openPage(file, context);
    const cofnijOff = () => page.$eval('#Cofnij1', (b) => b.disabled);
    assert.ok(await cofnijOff(), 'Cofnij on the start screen');
    const looks = await page.evaluate(() => ['#Cofnij1', '#Zapisz1'].map((b) => getComputedStyle(document.querySelector(b)).opacity));
    assert.notEqual(looks[0], looks[1], 'Cofnij that does nothing looks as Zapisz does');
    for (const k of keys) await page.press('#Wpisz', k === '\n' ? 'Enter' : k);
    sameScreen(await rows(page), expected[2].screen, 'after the moves');
    await page.click('#Cofnij1');
    sameScreen(await rows(page), expected[3].screen, 'Cofnij');
    sameScreen(expected[3].screen, expected[1].screen, 'the screen before the move');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Wpisz', 'focus after Cofnij');
    assert.ok(!(await cofnijOff()), 'Cofnij with a move left');
    await page.screenshot({ path: path.join(out, 'undo.png') });
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    sameScreen(await rows(page), expected[3].screen, 'the place after a reload');
    await page.keyboard.press('Control+Backspace');
    sameScreen(await rows(page), expected[4].screen, 'Ctrl+Backspace after a reload');
    sameScreen(expected[4].screen, expected[0].screen, 'back on the start screen');
    assert.ok(await cofnijOff(), 'Cofnij with nothing left to take back');
    const colours = () => page.$eval('#Pole', (e) => [getComputedStyle(e.parentElement.parentElement).backgroundColor, getComputedStyle(e).color]);
    await page.click('#Kolory1');
    await answer(page, 'Kolory', '#koloryKontrast');
    assert.deepEqual(await colours(), ['rgb(0, 0, 0)', 'rgb(255, 255, 255)'], 'high contrast');
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    assert.deepEqual(await colours(), ['rgb(0, 0, 0)', 'rgb(255, 255, 255)'], 'high contrast after a reload');
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  // Accessible: Polish, the choices reachable by Tab and taken with Enter.
  await check('accessibility', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const page = await openPage(publish(game, 'wyprawa-a11y'));
    assert.equal(await page.getAttribute('html', 'lang'), 'pl');
    const focusable = await page.$$eval('#Pole .choice[tabindex="0"]', (rs) => rs.length);
    assert.equal(focusable, 3);
    await page.focus('#Pole .choice[data-choice="1"]');
    await page.keyboard.press('Enter');
    const expected = playScript(game, '1\n', tempDir('a11y'))[1].screen;
    sameScreen(await rows(page), expected, 'Enter on a focused choice');
    await page.context().close();
  });

  // Every control is a tap target of at least 44 by 44 px, on the page and in its dialogs; a
  // finger gets the reading layout whatever the width (a phone either way round, a tablet), a
  // mouse on a wide screen the grid (whose rows are the window player's, not tap targets).
  await check('tap targets and the layout by pointer', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const file = publish(game, 'wyprawa-taps');
    const sizes = [
      { width: 390, height: 844, touch: true, layout: 'reading' },
      { width: 844, height: 390, touch: true, layout: 'reading' },
      { width: 768, height: 1024, touch: true, layout: 'reading' },
      { width: 768, height: 1024, touch: false, layout: 'grid' },
      { width: 1280, height: 900, touch: false, layout: 'grid' },
    ];
    const small = (page, scope) => page.evaluate((scope) => {
      const found = [];
      const root = document.querySelector(scope);
      for (const e of root.querySelectorAll('button, input:not([type="radio"]), a[href], [role="button"], .palette label')) {
        if (document.body.dataset.layout === 'grid' && e.closest('#Pole')) continue;
        const r = e.getBoundingClientRect();
        if (!r.width && !r.height) continue; // not shown
        if (r.width < 44 - 0.01 || r.height < 44 - 0.01)
          found.push(`${e.id || e.textContent.trim().slice(0, 20) || e.className} ${r.width.toFixed(1)}×${r.height.toFixed(1)}`);
      }
      return found;
    }, scope);
    for (const size of sizes) {
      const where = `${size.width}×${size.height}${size.touch ? ' touch' : ''}`;
      const context = await browser.newContext({ viewport: { width: size.width, height: size.height },
        hasTouch: size.touch, isMobile: size.touch });
      const page = await openPage(file, context);
      await page.press('#Wpisz', '1');
      await page.press('#Wpisz', 'Enter');
      assert.equal(await page.$eval('#Pole', (e) => e.dataset.layout), size.layout, `${where}: layout`);
      assert.deepEqual(await small(page, 'body'), [], `${where}: small controls on the page`);
      for (const [button, dialog, close] of [['#Kolory1', 'Kolory', '#koloryAnuluj'],
        ['#Informacje1', 'Info', '#infoZamknij'], ['#OdNowa1', 'Restart', '#restartNie']]) {
        await page.click(button);
        assert.deepEqual(await small(page, `#${dialog}`), [], `${where}: small controls in ${dialog}`);
        if (size.width === 390 && dialog !== 'Restart')
          await page.screenshot({ path: path.join(out, `taps-${size.width}-${dialog}.png`) });
        await answer(page, dialog, close);
      }
      // Not the full page: its capture would set the viewport again, without the touch screen.
      await page.screenshot({ path: path.join(out, `taps-${size.width}x${size.height}${size.touch ? '-touch' : ''}.png`) });
      assert.deepEqual(page.problems, [], `${where}: ${page.problems.join('; ')}`);
      await context.close();
    }
  });

  // A paragraph longer than the rows above the choices: publish warns of it, and the reading
  // layout shows its whole text, its last word on screen, with the choices apart below it.
  await check('a paragraph longer than the text rows', async () => {
    const game = path.join(args.data, 'web', 'long_text.pgt');
    const page = path.join(out, 'long-text.html');
    const run = spawnSync(velmora, ['publish', game, '-o', page], { encoding: 'utf8',
      env: { ...process.env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8' } });
    assert.equal(run.status, 0, run.stderr);
    assert.match(run.stderr, /long_text\.pgt:15: warning: treść paragrafu 1 zajmuje 14 wierszy ekranu/, run.stderr);
    for (const size of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
      const context = await browser.newContext({ viewport: size, hasTouch: true, isMobile: true });
      const p = await openPage(page, context);
      await p.press('#Wpisz', '1');
      await p.press('#Wpisz', 'Enter');
      const seen = await p.evaluate(() => {
        const text = document.querySelector('#Pole .text');
        const last = 'zmierzchu.';
        const node = text && [...text.childNodes].find((n) => n.nodeType === Node.TEXT_NODE && n.data.endsWith(last));
        if (!node) return { missing: true };
        text.scrollIntoView({ block: 'end' });
        const range = document.createRange();
        range.setStart(node, node.data.length - last.length);
        range.setEnd(node, node.data.length);
        const w = range.getBoundingClientRect();
        const hit = document.elementFromPoint((w.left + w.right) / 2, (w.top + w.bottom) / 2);
        const choices = [...document.querySelectorAll('#Pole .choice')];
        return { hitHolds: !!hit && hit.contains(node), onScreen: w.top >= 0 && w.bottom <= innerHeight,
          choices: choices.map((c) => c.textContent),
          below: choices.every((c) => c.getBoundingClientRect().top >= w.bottom - 0.5),
          startsWith: node.data.slice(0, 30) };
      });
      const where = `${size.width} px`;
      assert.ok(!seen.missing, `${where}: the text's last word is not in the text`);
      assert.ok(seen.onScreen && seen.hitHolds, `${where}: the last word is not on screen or covered`);
      assert.deepEqual(seen.choices, ['1 > Dalej', '2 > Koniec'], `${where}: the choices`);
      assert.ok(seen.below, `${where}: a choice stands above the text's end`);
      assert.ok(seen.startsWith.startsWith('Idziesz wąską ścieżką'), `${where}: ${seen.startsWith}`);
      await p.screenshot({ path: path.join(out, `long-text-${size.width}.png`) });
      assert.deepEqual(p.problems, []);
      await context.close();
    }
  });

  // The end of the game is told in the live region; the focus is on the button that starts
  // again, which names the end as its description.
  await check('the end told in the live region', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const page = await openPage(publish(game, 'wyprawa-end-live'));
    for (let i = 0; i < 40 && !(await ended(page)); ++i) {
      await page.press('#Wpisz', '1');
      await page.press('#Wpisz', 'Enter');
    }
    assert.ok(await ended(page), 'choice 1 all the way did not end the game');
    assert.equal(await page.textContent('#ogloszenie'), 'Koniec gry.');
    assert.equal(await page.getAttribute('#ogloszenie', 'aria-live'), 'polite');
    const focus = await page.evaluate(() => {
      const e = document.activeElement;
      const described = (e.getAttribute('aria-describedby') || '').split(' ')
        .map((id) => document.getElementById(id)?.textContent).join(' ');
      return { id: e.id, described };
    });
    assert.deepEqual(focus, { id: 'odNowa', described: 'Koniec gry.' });
    await page.context().close();
  });

  // Two different games with the same title block (and the same name) in one browser: neither
  // sees the other's place or saved game. A new edition published over a page keeps its place,
  // and a place kept by an earlier page under the title block alone is found and taken over.
  await check('the same title block, two games; a new edition keeps its place', async () => {
    const bytes = fs.readFileSync(path.join(args.examples, 'zamek.pgt'), 'latin1');
    const gameA = path.join(out, 'same-a.pgt');
    const gameB = path.join(out, 'same-b.pgt');
    fs.writeFileSync(gameA, bytes, 'latin1');
    fs.writeFileSync(gameB, bytes.replace('Stoisz przed bram', 'Stoisz przed inn\xb9 bram'), 'latin1');
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const fileA = publish(gameA, 'same-a');
    let a = await openPage(fileA, context);
    for (const k of ['1', 'Enter']) await a.press('#Wpisz', k);
    await a.click('#Zapisz1');
    const aAt = playScript(gameA, '1\n', tempDir('same-a'))[1].screen;
    const b = await openPage(publish(gameB, 'same-b'), context);
    const bStart = playScript(gameB, 'l', tempDir('same-b'));
    sameScreen(await rows(b), bStart[0].screen, 'B opens at its start, not at A\'s place');
    await b.click('#Wczytaj1');
    sameScreen(await rows(b), bStart[1].screen, 'B\'s Wczytaj finds no saved game of A');
    // A new edition of A (a paragraph's text changed) published over its page.
    fs.writeFileSync(gameA, bytes.replace('W trawie', 'W wysokiej trawie'), 'latin1');
    publish(gameA, 'same-a');
    await a.reload();
    await a.waitForSelector('body[data-ready="1"]');
    const edition = playScript(gameA, '1\n', tempDir('same-a2'))[1].screen;
    assert.notDeepEqual(edition, aAt, 'the edition changed nothing');
    sameScreen(await rows(a), edition, 'the new edition opens at the place');
    await context.close();
    // The keys an earlier page used (the title block alone): found and taken over.
    const alone = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    a = await openPage(fileA, alone);
    for (const k of ['1', 'Enter']) await a.press('#Wpisz', k);
    const moved = await a.evaluate(() => {
      const keys = Object.keys(localStorage).filter((k) => k.includes('@'));
      for (const k of keys) {
        const old = k.replace(/@[^:]*:/, ':');
        localStorage.setItem(old, localStorage.getItem(k));
        localStorage.removeItem(k);
      }
      return keys.length;
    });
    assert.ok(moved >= 1, `keys of the page: ${moved}`);
    await a.reload();
    await a.waitForSelector('body[data-ready="1"]');
    sameScreen(await rows(a), edition, 'the place kept by an earlier page');
    const left = await a.evaluate(() => Object.keys(localStorage).filter((k) => /^velmora:[0-9a-f]{16}:miejsce$/.test(k)));
    assert.deepEqual(left, [], 'the earlier page\'s place stays behind');
    await alone.close();
  });

  // Another game with the same title block published over a page (the same address) finds none
  // of the saves of the game before it, whose paragraph numbers would mean other paragraphs; an
  // edition with a paragraph added finds them. Small games (every paragraph in the sketch kept
  // beside the saves) and generated ones of 300 paragraphs (the sketch's least hashes only).
  const withParagraph = (bytes) => bytes.replace(/(\r?\n)?$/, '\r\n') +
    '[9999]\r\nText=Nowy paragraf.\r\nPierwsza=Koniec\r\nPierwszaNr=-1\r\n';
  const zamek = fs.readFileSync(path.join(args.examples, 'zamek.pgt'), 'latin1');
  const wyprawa = fs.readFileSync(path.join(args.examples, 'wyprawa.pgt'), 'latin1');
  const generated = (seed) => {
    const file = path.join(out, `over-gen-${seed}.pgt`);
    execFileSync(generator, ['--paragraphs', '300', '--seed', String(seed), file]);
    return fs.readFileSync(file, 'latin1');
  };
  const overCases = [
    // Zamek's title block over Wyprawa's start screen and paragraphs.
    { name: 'small', first: zamek, other: zamek.slice(0, zamek.indexOf('[0]')) + wyprawa.slice(wyprawa.indexOf('[0]')) },
    // velmora_gen gives every game the same title block.
    { name: 'generated', first: generated(21), other: generated(22) },
  ];
  for (const c of overCases) {
    await check(`another game over a page starts anew, an edition with a paragraph more does not (${c.name})`, async () => {
      const game = path.join(out, `over-${c.name}.pgt`);
      const edition = path.join(out, `over-${c.name}-edition.pgt`);
      const other = path.join(out, `over-${c.name}-other.pgt`);
      fs.writeFileSync(edition, withParagraph(c.first), 'latin1');
      fs.writeFileSync(other, c.other, 'latin1');
      const publishAs = (bytes) => {
        fs.writeFileSync(game, bytes, 'latin1');
        return publish(game, `over-${c.name}`);
      };
      const reopen = async (page, bytes) => {
        publishAs(bytes);
        await page.reload();
        await page.waitForSelector('body[data-ready="1"]');
      };
      const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
      const page = await openPage(publishAs(c.first), context);
      for (const k of ['1', 'Enter']) await page.press('#Wpisz', k);
      await page.click('#Zapisz1');
      await reopen(page, withParagraph(c.first));
      const side = tempDir(`over-${c.name}-edition`);
      const editionAt = playScript(edition, '1\ns', side)[1].screen;
      sameScreen(await rows(page), editionAt, 'the edition opens at the place');
      await page.click('#Wczytaj1');
      sameScreen(await rows(page), playScript(edition, 'l', side)[1].screen, 'the edition\'s Wczytaj finds the saved game');
      await reopen(page, c.other);
      const otherStart = playScript(other, 'l', tempDir(`over-${c.name}-other`));
      sameScreen(await rows(page), otherStart[0].screen, 'another game opens at its start');
      await page.click('#Wczytaj1');
      sameScreen(await rows(page), otherStart[1].screen, 'another game\'s Wczytaj finds no saved game');
      // That game's own place is its own from now on.
      for (const k of ['1', 'Enter']) await page.press('#Wpisz', k);
      await page.reload();
      await page.waitForSelector('body[data-ready="1"]');
      sameScreen(await rows(page), playScript(other, '1\n', tempDir(`over-${c.name}-other2`))[1].screen, 'its own place');
      assert.deepEqual(page.problems, []);
      await context.close();
    });
  }

  // A page served by a web server is reached at its folder's address ("/gra/") and by its file's
  // name ("/gra/index.html"): one page, one place and one saved game; a page in another folder
  // keeps its own.
  await check('a folder\'s address and its index.html are one page', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const html = fs.readFileSync(publish(game, 'wyprawa-index'));
    const expected = playScript(game, '1\n', tempDir('index'));
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    await context.route('http://gry.test/**', (route) =>
      route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: html }));
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    const open = async (address) => {
      await page.goto(address);
      await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
    };
    await open('http://gry.test/wyprawa/index.html');
    for (const k of ['1', 'Enter']) await page.press('#Wpisz', k);
    await page.click('#Zapisz1');
    await open('http://gry.test/wyprawa/');
    sameScreen(await rows(page), expected[1].screen, 'the folder\'s address opens at the place');
    for (const k of ['1', 'Enter']) await page.press('#Wpisz', k);
    await page.click('#Wczytaj1');
    sameScreen(await rows(page), expected[1].screen, 'Wczytaj at the folder\'s address');
    await open('http://gry.test/inna/index.html');
    sameScreen(await rows(page), expected[0].screen, 'a page in another folder starts anew');
    assert.deepEqual(problems, []);
    await context.close();
  });

  // Firefox ESR, driven through WebDriver BiDi: both examples play, by keys and by a click, and
  // the place survives a reload. Left out, with the reason, where Firefox is not installed.
  const firefoxPath = process.env.VELMORA_FIREFOX || '/usr/bin/firefox-esr';
  if (!fs.existsSync(firefoxPath)) {
    console.log(`skip Firefox ESR smoke run: no Firefox at ${firefoxPath} (apt install firefox-esr)`);
  } else {
    for (const example of ['wyprawa', 'zamek']) {
      await check(`Firefox ESR ${example}`, async () => {
        const game = path.join(args.examples, `${example}.pgt`);
        const expected = playScript(game, '1\n1\n', tempDir(`firefox-${example}`));
        const file = publish(game, `firefox-${example}`);
        const firefox = await puppeteer.launch({ browser: 'firefox', executablePath: firefoxPath,
          headless: true, protocol: 'webDriverBiDi', userDataDir: tempDir('firefox-profile') });
        try {
          const page = await firefox.newPage();
          const problems = [];
          page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
          await page.setViewport({ width: 1280, height: 900 });
          const ready = () => page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
          const shown = () => page.$$eval('#Pole .row, #Pole .rows', gridLines);
          await page.goto('file://' + file);
          await ready();
          sameScreen(await shown(), expected[0].screen, `Firefox ${example}: start screen`);
          await page.click('#Pole .choice[data-choice="1"]');
          sameScreen(await shown(), expected[1].screen, `Firefox ${example}: a click`);
          await page.keyboard.press('1');
          await page.keyboard.press('Enter');
          sameScreen(await shown(), expected[2].screen, `Firefox ${example}: keys`);
          await page.reload();
          await ready();
          sameScreen(await shown(), expected[2].screen, `Firefox ${example}: the place after a reload`);
          await page.setViewport({ width: 360, height: 800 });
          await page.waitForFunction(() => document.getElementById('Pole').dataset.layout === 'reading');
          const text = await page.$eval('#Pole', (e) => e.textContent.replace(/\s+/g, ''));
          assert.equal(text, expected[2].screen.join('').replace(/\s+/g, ''), `Firefox ${example}: reading layout`);
          assert.deepEqual(problems, []);
        } finally {
          await firefox.close();
        }
      });
    }
  }
} finally {
  await browser.close();
}
console.log(`${checks.length} checks passed`);

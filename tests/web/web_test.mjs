// The web edition in a real browser (Debian's Chromium, headless, driven by playwright-core).
//
//   node web_test.mjs --bin BUILD/bin --data tests/data --examples examples --out DIR
//
// Publishes games with "velmora publish" and plays them in the page, comparing every screen with
// what "velmora play --script" shows for the same keys: the example games and games made by
// velmora_gen, with keys and with clicks; a saved game and the colours survive a reload; hostile
// game files show no markup and run no script; nothing is fetched. Screenshots at a desktop and
// a phone size land in DIR. Exits 1 on the first failed check, with what differed.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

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
const rows = (page) => page.$$eval('#Pole .row', (rs) => rs.map((r) => r.textContent));
const ended = (page) => page.$eval('#zakonczenie', (e) => !e.hidden);

function sameScreen(actual, expected, what) {
  if (JSON.stringify(actual) === JSON.stringify(expected)) return;
  const diff = [];
  for (let i = 0; i < Math.max(actual.length, expected.length); ++i)
    if (actual[i] !== expected[i])
      diff.push(`  line ${i}: page ${JSON.stringify(actual[i])}\n          player ${JSON.stringify(expected[i])}`);
  throw new Error(`${what}: the page's screen differs from velmora play's\n${diff.slice(0, 6).join('\n')}`);
}

// Plays `keys` in the page (digits and Enter as keys, or a choice as a click on its row when
// `clicks`; "s" and "l" as the menu's buttons) and checks each event against the script.
async function playBoth(name, game, keys, { clicks = false, restart = false } = {}) {
  const events = playScript(game, keys, tempDir(name));
  const page = await openPage(publish(game, name));
  let screen = events[0].screen;
  sameScreen(await rows(page), screen, `${name}: start screen`);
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
          sameScreen(await rows(page), screen, `${name}: click ${k} (event ${event - 1})`);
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
    sameScreen(await rows(page), screen, `${name}: key ${JSON.stringify(k)} (event ${event - 1})`);
  }
  assert.equal(event, events.length, `${name}: the page took fewer steps than the player`);
  const playerEnded = event === events.length && !events[events.length - 1].screen &&
    keys.length > 0 && (await ended(page));
  if (restart && playerEnded) {
    // The closing screen's button starts the game again, with an empty inventory.
    await page.click('#odNowa');
    assert.equal(await ended(page), false);
    sameScreen(await rows(page), events[0].screen, `${name}: start again`);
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
    await page.click('#koloryOk');
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    const colours = await page.$eval('#Pole', (e) => [getComputedStyle(e.parentElement.parentElement).backgroundColor, getComputedStyle(e).color]);
    assert.deepEqual(colours, ['rgb(0, 0, 128)', 'rgb(255, 255, 0)'], 'colours after a reload');
    await page.click('#Wczytaj1');
    sameScreen(await rows(page), loaded, 'Wczytaj after a reload');
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    await page.press('#Wpisz', '2');
    await page.press('#Wpisz', 'Enter');
    sameScreen(await rows(page), loaded, 'choice -2 after a reload');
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
        rowsWithElements: [...document.querySelectorAll('#Pole .row')].filter((r) => r.children.length).length,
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

  // A phone in portrait: no wider than the screen, a readable font, the grid wrapped.
  await check('phone 390 x 844', async () => {
    const game = path.join(args.examples, 'wyprawa.pgt');
    const page = await openPage(publish(game, 'wyprawa-phone'), null, { width: 390, height: 844 });
    await page.click('#Pole .choice[data-choice="1"]');
    const m = await page.evaluate(() => ({
      scroll: document.documentElement.scrollWidth,
      font: parseFloat(getComputedStyle(document.getElementById('Pole')).fontSize),
      widest: Math.max(...[...document.querySelectorAll('#Pole .row')].map((r) => r.textContent.length)),
    }));
    assert.ok(m.scroll <= 390, `the page is ${m.scroll} px wide`);
    assert.ok(m.font >= 14, `font ${m.font} px`);
    assert.ok(m.widest < 74, 'the screen is not wrapped to the phone');
    await page.screenshot({ path: path.join(out, 'phone.png'), fullPage: true });
    await page.context().close();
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
} finally {
  await browser.close();
}
console.log(`${checks.length} checks passed`);

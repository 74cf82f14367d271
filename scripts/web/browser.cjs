// The game in headless Chromium, driven by puppeteer-core:
//   node browser.cjs BUILD_DIR                 the browser tests; the last line is "N passed, N failed"
//   node browser.cjs BUILD_DIR --durability N  N killed-browser runs: acknowledged writes lost
//   node browser.cjs BUILD_DIR --figures       first frame, frame median and p99 at 915x412 and 1280x720
//   node browser.cjs BUILD_DIR --screenshots DIR
'use strict';
const puppeteer = require('puppeteer-core');
const {spawn} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const mode = process.argv[3] || '';
const chromium = process.env.ULVARO_CHROMIUM || '/usr/bin/chromium';
const scratch = fs.mkdtempSync(path.join(process.env.ULVARO_TEST_TMP || os.tmpdir(), 'ulvaro-web-'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A call to its end: ventricular fibrillation left alone ends in the debrief of a
// death; then back to the menu, where the call is kept in the history.
const kCallToResult = '0.3 LoadLevel 0\n3.4 close Welcome\n3.5 unPause\n3.6 VentricalFibrillation\n3.7 Speed\n50 Pause\n';
const kCallKept = kCallToResult + '50.2 FinalResult\n50.4 ToMenu\n';

let server, base;
function startServer() {
  return new Promise((resolve, reject) => {
    server = spawn(process.execPath, [path.join(__dirname, 'serve.mjs'), buildDir, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
    server.stdout.once('data', (d) => { base = String(d).trim(); resolve(); });
    server.once('error', reject);
  });
}

let profiles = 0;
function freshProfile() { return path.join(scratch, 'profile-' + ++profiles); }

async function launch(profile) {
  const args = ['--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-quic', '--mute-audio',
                '--autoplay-policy=no-user-gesture-required', '--hide-crash-restore-bubble'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, userDataDir: profile, args,
                                          protocolTimeout: 120000});
  // A browser killed before may bring its tabs back; they would hold the game's lock.
  for (const p of await browser.pages()) if (p.url() !== 'about:blank') await p.close().catch(() => {});
  return browser;
}

// A page that collects what the console calls errors.
async function open(browser, viewport, query) {
  const page = await browser.newPage();
  page.errors = [];
  page.lines = [];
  page.on('console', (m) => {
    page.lines.push(m.text());
    if (m.type() === 'error') page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.setViewport(viewport || {width: 1280, height: 720});
  await page.goto(base + (query || ''), {waitUntil: 'load'});
  return page;
}

function query(args, script) {
  const q = [];
  if (args) q.push('args=' + encodeURIComponent(args));
  if (script !== undefined) q.push('script=' + encodeURIComponent(script));
  return q.length ? '?' + q.join('&') : '';
}

async function until(page, what, test, ms) {
  const end = Date.now() + (ms || 60000);
  for (;;) {
    const v = await page.evaluate(test).catch(() => undefined);
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}

// A file the game wrote in its memory file system (a dump or a screenshot), once it is there.
async function gameFile(page, file, ms) {
  await until(page, file, new Function('return Module.FS.analyzePath(' + JSON.stringify(file) + ').exists'), ms);
  // The program writes it whole and then ends; a little later it is closed for sure.
  await sleep(300);
  return Buffer.from(await page.evaluate((f) => Array.from(Module.FS.readFile(f)), file));
}

const started = (page) => until(page, 'the game to start', () => window.ulvaro && ulvaro.restored && ulvaro.frames > 5, 120000);
const widget = (dump, kind, object) => dump.widgets.find((w) => w.kind === kind && w.object === object);

const results = [];
let browser;
async function check(name, body) {
  const t0 = Date.now();
  try {
    await body();
    results.push([name, true]);
    console.log(`ok    ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push([name, false]);
    console.log(`FAIL  ${name}: ${e && e.message ? e.message : e}`);
    // What is left open would hold the tab's lock against the next test.
    for (const p of await browser.pages().catch(() => [])) await p.close().catch(() => {});
  }
}
function expect(cond, what) { if (!cond) throw new Error(what); }

async function tests() {
  const profile = freshProfile();
  browser = await launch(profile);
  let page;
  let acked;

  await check('the page loads with no console error', async () => {
    page = await open(browser);
    await started(page);
    await until(page, 'some frames', () => ulvaro.frames > 30);
    expect(page.errors.length === 0, 'console errors: ' + page.errors.join(' | '));
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    expect(size[0] === 1280 && size[1] === 720, 'the canvas is ' + size.join('x'));
    const restored = await page.evaluate(() => ulvaro.restored);
    expect(restored.seq === 0, 'a fresh profile restored copy ' + restored.seq);
    await page.close();
  });

  await check('a scripted call plays to its result and is kept', async () => {
    page = await open(browser, null, query('--seed 5 --dump-ui /tmp/dump.json', kCallToResult));
    const dump = JSON.parse(await gameFile(page, '/tmp/dump.json', 120000));
    expect(widget(dump, 'panel', 'BrainDeath'), 'no debrief of the death on the screen');
    await page.goto(base + query('--seed 5 --dump-ui /tmp/dump.json', kCallKept), {waitUntil: 'load'});
    acked = await until(page, 'the kept call acknowledged', () => ulvaro.durable && ulvaro.durable.calls >= 1 && ulvaro.durable,
                        120000);
    expect(page.errors.length === 0, 'console errors: ' + page.errors.join(' | '));
  });

  await check('progress survives a reload', async () => {
    acked = await page.evaluate(() => ulvaro.durable);
    await page.goto(base, {waitUntil: 'load'});
    await started(page);
    const r = await page.evaluate(() => ulvaro.restored);
    expect(r.seq === acked.seq && r.calls === acked.calls, `kept ${JSON.stringify(acked)}, restored ${JSON.stringify(r)}`);
  });

  await check('a second tab is refused and plays nothing', async () => {
    const second = await open(browser);
    await until(second, 'the refusal', () => window.ulvaro && ulvaro.refused);
    await sleep(500);
    const s = await second.evaluate(() => ({frames: ulvaro.frames, note: document.getElementById('note').textContent,
                                            shown: !document.getElementById('note').hidden}));
    expect(s.frames === 0, 'the second tab drew ' + s.frames + ' frames');
    expect(s.shown && /another tab/.test(s.note), 'the second tab says "' + s.note + '"');
    expect(!(await page.evaluate(() => ulvaro.refused)), 'the first tab was refused');
    await second.close();
  });

  await check('progress survives a killed browser (the last acknowledged write there)', async () => {
    await page.goto(base + query('--seed 6 --dump-ui /tmp/dump.json', kCallKept), {waitUntil: 'load'});
    const before = acked.calls;
    acked = await until(page, 'the second call acknowledged',
                        new Function('return ulvaro.durable && ulvaro.durable.calls > ' + before + ' && ulvaro.durable'), 120000);
    browser.process().kill('SIGKILL');
    await sleep(300);
    browser = await launch(profile);
    page = await open(browser);
    await started(page);
    const r = await page.evaluate(() => ulvaro.restored);
    expect(r.seq >= acked.seq && r.calls >= acked.calls, `acknowledged ${JSON.stringify(acked)}, restored ${JSON.stringify(r)}`);
    await page.close();
  });

  await check('a torn newest copy falls back to the one before', async () => {
    page = await open(browser);
    await started(page);
    const before = await page.evaluate(() => ulvaro.restored);
    // Tear the newest copy as a crash in its middle would.
    await page.evaluate((s) => new Promise((resolve) => {
      const req = indexedDB.open('ulvaro', 1);
      req.onsuccess = () => {
        const tx = req.result.transaction('progress', 'readwrite');
        const st = tx.objectStore('progress');
        const get = st.get(s % 2);
        get.onsuccess = () => {
          const v = get.result;
          v.bytes = v.bytes.slice(0, v.bytes.byteLength >> 1);
          st.put(v, s % 2);
        };
        tx.oncomplete = () => resolve();
      };
    }), before.seq);
    await page.close();
    page = await open(browser);
    await started(page);
    const r = await page.evaluate(() => ulvaro.restored);
    expect(r.fellBack && r.seq === before.seq - 1, `restored ${JSON.stringify(r)} after tearing copy ${before.seq}`);
    await page.close();
  });

  await check('a tap plays a compression on a 915x412 viewport with touch', async () => {
    const phone = {width: 915, height: 412, hasTouch: true, isMobile: true, deviceScaleFactor: 1};
    const wait = '0.3 LoadLevel 0\n3.4 close Welcome\n3.5 unPause\n';
    page = await open(browser, phone, query('--seed 7 --dump-ui /tmp/dump.json', wait + '6 Pause\n'));
    const first = JSON.parse(await gameFile(page, '/tmp/dump.json', 180000));
    const push = first.widgets.find((w) => w.control === 'Push' && w.enabled);
    expect(push, 'no compression control on the call screen');
    const bar = widget(first, 'bar', 'VInoslBar');
    expect(bar && bar.value === 100, 'the stamina before any compression is ' + (bar && bar.value));
    await page.goto(base + query('--seed 7 --dump-ui /tmp/dump.json', wait + '8 Pause\n'), {waitUntil: 'load'});
    // Tapping from the call's start until the script pauses it: the stamina a
    // compression takes comes back within a second or two.
    await until(page, 'the call', () => ulvaro.frames > 60);
    const x = push.rect[0] + push.rect[2] / 2, y = push.rect[1] + push.rect[3] / 2;
    while (!(await page.evaluate(() => Module.FS.analyzePath('/tmp/dump.json').exists))) {
      await page.touchscreen.tap(x, y);
      await sleep(60);
    }
    const after = JSON.parse(await gameFile(page, '/tmp/dump.json', 180000));
    const tired = widget(after, 'bar', 'VInoslBar');
    expect(tired && tired.value < 100, 'the stamina after the tap is ' + (tired && tired.value));
    expect(page.errors.length === 0, 'console errors: ' + page.errors.join(' | '));
    await page.close();
  });

  await browser.close();
  const passed = results.filter((r) => r[1]).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  return results.length === passed;
}

// N runs: play a call, kill the browser at a random moment, restart, compare.
async function durability(runs) {
  const profile = freshProfile();
  let lost = 0, acknowledged = 0;
  for (let i = 0; i < runs; ++i) {
    const browser = await launch(profile);
    const page = await open(browser, null, query('--seed ' + (100 + i) + ' --dump-ui /tmp/dump.json', kCallKept));
    await started(page);
    // Killed somewhere between the call's start and a while after it was kept (about 14 s in).
    const killAt = Date.now() + 1000 + Math.random() * 20000;
    let acked = null;
    while (Date.now() < killAt) {
      acked = await page.evaluate(() => ulvaro.durable).catch(() => acked);
      await sleep(20);
    }
    acked = await page.evaluate(() => ulvaro.durable).catch(() => acked);
    browser.process().kill('SIGKILL');
    await sleep(200);
    const again = await launch(profile);
    const p2 = await open(again);
    await started(p2);
    const r = await p2.evaluate(() => ulvaro.restored);
    await again.close();
    if (acked) {
      ++acknowledged;
      if (r.seq < acked.seq || r.calls < acked.calls) ++lost;
    }
    console.log(`run ${i + 1}: acknowledged ${JSON.stringify(acked)}, restored ${JSON.stringify(r)}`);
  }
  console.log(`${runs} killed-browser runs, ${acknowledged} with acknowledged writes, ${lost} lost an acknowledged write`);
  return lost === 0;
}

async function figures() {
  const out = {};
  for (const [w, h] of [[915, 412], [1280, 720]]) {
    const browser = await launch(freshProfile());
    let page = await open(browser, {width: w, height: h});
    await started(page);
    const first = await page.evaluate(() => ulvaro.firstFrameMs);
    await page.close();
    page = await open(browser, {width: w, height: h}, query('--bench-frames 600'));
    const end = Date.now() + 120000;
    let bench;
    while (!bench && Date.now() < end) {
      bench = page.lines.map((l) => { try { return JSON.parse(l); } catch { return null; } }).find((j) => j && j.frames);
      await sleep(200);
    }
    out[`${w}x${h}`] = {first_frame_ms: Math.round(first), bench};
    await browser.close();
  }
  const wasm = fs.readFileSync(path.join(buildDir, 'index.wasm'));
  out.wasm_bytes = wasm.length;
  out.wasm_gzip_bytes = require('node:zlib').gzipSync(wasm, {level: 9}).length;
  console.log(JSON.stringify(out, null, 1));
  return true;
}

async function screenshots(dir) {
  fs.mkdirSync(dir, {recursive: true});
  const shots = [
    ['call-915x412.png', {width: 915, height: 412, hasTouch: true, isMobile: true},
     '0.3 SetLanguage 0\n0.4 LoadLevel 0\n3.4 close Welcome\n3.5 unPause\n9 Pause\n'],
    ['title-412x915.png', {width: 412, height: 915, hasTouch: true, isMobile: true}, '0.3 SetLanguage 0\n0.4 close TutorialPanel\n1.5 ShowTitle\n'],
  ];
  const browser = await launch(freshProfile());
  for (const [name, viewport, script] of shots) {
    const page = await open(browser, viewport, query('--seed 3 --screenshot /tmp/shot.png', script));
    fs.writeFileSync(path.join(dir, name), await gameFile(page, '/tmp/shot.png', 180000));
    console.log('wrote ' + path.join(dir, name));
    await page.close();
  }
  await browser.close();
  return true;
}

(async () => {
  let ok = false;
  try {
    await startServer();
    if (mode === '--durability') ok = await durability(Number(process.argv[4] || 50));
    else if (mode === '--figures') ok = await figures();
    else if (mode === '--screenshots') ok = await screenshots(process.argv[4] || 'docs/web');
    else ok = await tests();
  } catch (e) {
    console.log('error: ' + (e && e.stack ? e.stack : e));
    if (!mode) console.log(`${results.filter((r) => r[1]).length} passed, ${results.filter((r) => !r[1]).length + 1} failed`);
  } finally {
    if (server) server.kill();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  process.exit(ok ? 0 : 1);
})();

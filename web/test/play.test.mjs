// Plays the web build (build/web/dist) in headless Chromium on a phone-sized touch screen: the page is an
// installable app (manifest, icons, service worker), the title shows and looks like the game, a tap
// starts a stage, drags steer the group, the play reaches its result, the level events reach the page's
// event log, the page offers the play's record for download, the save survives a reload, a record made
// by the desktop program replays in the page, and with the network cut the page still loads from its
// cache, reaches the title and keeps the save.
//
//   cd web/test && npm ci && npm test        (or ./test web from the repository root)
// Environment: MR_WEB_DIST (default ../../build/web/dist), MR_CHROMIUM (default: chromium on PATH),
// MR_WEB_SHOTS (folder for the screenshots; default ../../build/web/screens), MR_DESKTOP_PROGRAM (the
// desktop program that records the replay; default ../../build/release/monster-rush).
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import url from 'node:url';
import {execFileSync} from 'node:child_process';
import {chromium} from 'playwright-core';
import {startServer} from '../serve.mjs';
import {readPng} from './png.mjs';

const here = path.dirname(url.fileURLToPath(import.meta.url));
const dist = process.env.MR_WEB_DIST || path.join(here, '..', '..', 'build', 'web', 'dist');
const shots = process.env.MR_WEB_SHOTS || path.join(here, '..', '..', 'build', 'web', 'screens');
const desktopProgram = process.env.MR_DESKTOP_PROGRAM || path.join(here, '..', '..', 'build', 'release', 'monster-rush');

// A phone in portrait: 390x844 CSS px at 2 pixels per CSS px, touch only.
const PHONE = {viewport: {width: 390, height: 844}, deviceScaleFactor: 2, hasTouch: true, isMobile: true};
// Generous limits for a software-rendered (SwiftShader) browser on a busy machine.
const TITLE_TIMEOUT = 180_000;
const PLAY_TIMEOUT = 420_000;

function findChromium() {
  if (process.env.MR_CHROMIUM) return process.env.MR_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {encoding: 'utf8'}).trim();
  } catch {
    return '';
  }
}

async function launch() {
  const executablePath = findChromium();
  assert.ok(executablePath, 'Chromium not found (install it with scripts/install-deps --web)');
  // Playwright gives every launch a fresh profile folder of its own and passes --no-sandbox.
  return chromium.launch({
    executablePath,
    headless: true,
    args: [
      '--disable-gpu', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--autoplay-policy=no-user-gesture-required',
    ],
  });
}

// The page's game state (window.MonsterRush, see web/pre.js).
const state = (page) => page.evaluate(() => {
  const m = window.MonsterRush;
  return m && {status: m.status, titleMs: m.titleMs, storage: m.storage, events: m.eventLog(), save: m.saveData()};
});

async function waitForTitle(page) {
  await page.waitForFunction(() => window.MonsterRush && (window.MonsterRush.titleMs !== null ||
      window.MonsterRush.status === 'failed' || window.MonsterRush.status === 'ended'), null,
      {timeout: TITLE_TIMEOUT, polling: 250});
  const s = await state(page);
  assert.notEqual(s.status, 'failed', 'the program aborted: ' + (await consoleTail(page)));
  assert.notEqual(s.titleMs, null, 'the title never showed: ' + (await consoleTail(page)));
  // A few frames more, so the title's opening animation settles before anything is looked at.
  await page.waitForTimeout(1500);
  return s;
}

const consoleTail = (page) => page.evaluate(() => (window.MonsterRush ? window.MonsterRush.lines.slice(-15) : []).join('\n'));

// One finger down, moved in steps, up: a drag across the canvas (CSS px).
// With a page, the drag is paced: one move per animated frame, as a finger sliding over the glass is seen,
// rather than every move landing in one frame (the group slides by the frame's drag times the frame's time,
// so a drag squeezed into one long or one short frame moves it by a matter of chance).
async function drag(cdp, from, to, steps = 8, page = null) {
  const point = (p) => [{x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1}];
  const nextFrame = () => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: point(from)});
  if (page) await nextFrame();
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await cdp.send('Input.dispatchTouchEvent',
        {type: 'touchMove', touchPoints: point({x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t})});
    if (page) await nextFrame();
  }
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

// What a screenshot shows in the lower half of the screen, where the road and the group are: how many
// sampled pixels are the road's blue, and how many are the green of the monsters' eyes (the grass beside
// the road is a yellower green).
function lookAt(png) {
  const img = readPng(png);
  let road = 0, monster = 0, samples = 0;
  for (let y = Math.round(img.height * 0.55); y < img.height * 0.9; y += 2) {
    for (let x = 0; x < img.width; x += 2) {
      const [r, g, b] = img.pixel(x, y);
      samples++;
      if (b > 225 && Math.abs(r - 183) < 40 && Math.abs(g - 211) < 40) road++;
      if (g > 220 && r < 140 && b < 180) monster++;
    }
  }
  return {img, road: road / samples, monster};
}

// Where the group is on the road: the mean x of the monsters' eye pixels less the mean x of the road's
// pixels, in the band the group runs in, as a fraction of the screen's width (the camera follows the
// group sideways, so the road moves on the screen rather than the group). Null when no monster is seen,
// or when a row of panels crosses the band: a panel hides the road under it and its green tint reads as
// monsters' eyes, so a shot taken then says nothing about where the group is.
function groupOnRoad(png) {
  const img = readPng(png);
  let eyes = 0, eyeSum = 0, road = 0, roadSum = 0;
  let widest = 0;  // the road's width on the rows above; it only grows towards the bottom of the screen
  for (let y = Math.round(img.height * 0.6); y < img.height * 0.82; y += 2) {
    // Only green between the road's edges on this row counts: the trees and bushes beside the road are
    // green too.
    let left = img.width, right = -1;
    for (let x = 0; x < img.width; x += 2) {
      const [r, g, b] = img.pixel(x, y);
      if (b > 225 && Math.abs(r - 183) < 40 && Math.abs(g - 211) < 40) {
        roadSum += x; road++;
        left = Math.min(left, x); right = Math.max(right, x);
      }
    }
    // A panel spans the road: the row loses its road, or keeps only the scraps seen through the panel.
    if (right < 0 || right - left < 0.9 * widest) return null;
    widest = Math.max(widest, right - left);
    // The eyes' green only: brighter and less blue than the green "+3" that rises where a panel was
    // passed and than a panel's tint, redder than a panel's rim.
    for (let x = left; x <= right; x += 2) {
      const [r, g, b] = img.pixel(x, y);
      if (g > 230 && r > 85 && r < 140 && b < 155) { eyeSum += x; eyes++; }
    }
  }
  return eyes >= 4 && road > 0 ? (eyeSum / eyes - roadSum / road) / img.width : null;
}

test('the web build plays from the title to a result with touch, and keeps its save', {timeout: 900_000}, async (t) => {
  assert.ok(fs.existsSync(path.join(dist, 'index.html')), `no web build in ${dist} (run scripts/build-web)`);
  fs.mkdirSync(shots, {recursive: true});
  const {server, url: address} = await startServer(dist);
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    server.close();
  });
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(String(e)));

  // ---- Title ----
  const started = Date.now();
  await page.goto(address + '?seed=1');
  const title = await waitForTitle(page);
  const loadMs = Date.now() - started;
  console.log(`# title screen after ${Math.round(title.titleMs)} ms (page) / ${loadMs} ms (test)`);
  assert.equal(title.storage, 'ready', 'the browser storage was not read in');

  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight};
  });
  assert.deepEqual(size, {w: 780, h: 1688, cssW: 390, cssH: 844}, 'the canvas fills the page at 2 px per CSS px');

  const titlePng = await page.screenshot({path: path.join(shots, 'title.png')});
  const titleShot = lookAt(titlePng);
  assert.equal(titleShot.img.width, 780);
  // The stage is drawn behind the title: the road fills much of the lower screen, the group stands on it.
  assert.ok(titleShot.road > 0.3, `little road on the title screen: ${JSON.stringify(titleShot)}`);
  assert.ok(titleShot.monster >= 4, `no group on the title screen: ${JSON.stringify(titleShot)}`);

  // ---- An installable app: manifest, icons, and a service worker that holds the build ----
  const app = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const manifest = await (await fetch(link.href)).json();
    const icons = [];
    for (const icon of manifest.icons) {
      const bytes = new Uint8Array(await (await fetch(new URL(icon.src, link.href))).arrayBuffer());
      const img = new Image();
      img.src = URL.createObjectURL(new Blob([bytes], {type: icon.type}));
      await img.decode();
      icons.push({sizes: icon.sizes, width: img.naturalWidth, height: img.naturalHeight});
    }
    const registration = await navigator.serviceWorker.ready;
    return {name: manifest.name, display: manifest.display, orientation: manifest.orientation,
            startUrl: manifest.start_url, icons, worker: registration.active && registration.active.state};
  });
  assert.equal(app.name, 'Monster Rush');
  assert.equal(app.display, 'fullscreen');
  assert.equal(app.orientation, 'portrait');
  assert.deepEqual(app.icons, [{sizes: '192x192', width: 192, height: 192}, {sizes: '512x512', width: 512, height: 512}]);
  assert.equal(app.worker, 'activated', 'the service worker is running');
  const manifestCheck = await (await context.newCDPSession(page)).send('Page.getAppManifest');
  assert.deepEqual(manifestCheck.errors, [], 'Chromium reads the manifest without errors');

  // ---- Play: tap the title, then steer with drags until the stage ends ----
  const saveBefore = await page.evaluate(() => window.MonsterRush.readData('savedata.json'));
  const cdp = await context.newCDPSession(page);
  await page.touchscreen.tap(195, 727);  // the START button
  await page.waitForFunction(() => window.MonsterRush.eventLog().some((e) => e.event === 'level_started'), null,
      {timeout: 60_000, polling: 250});
  // Steering: a drag to the left moves the group left on the road, a shorter one to the right moves it
  // part of the way back. (The first row of panels is kind on the left: the play goes on.)
  // A row of panels passing over the group hides it for a moment, longer when a loaded machine slows the
  // frames down: the group is looked for again until the road is clear, for up to 15 seconds.
  const where = async () => {
    for (const until = Date.now() + 15_000; Date.now() < until;) {
      const x = groupOnRoad(await page.screenshot({scale: 'css'}));
      if (x !== null) return x;
      await page.waitForTimeout(150);
    }
    return null;
  };
  // One paced drag moves the group by the drag times the frames' times, which a loaded machine stretches
  // or squeezes; so each way the test drags up to four times until the group has gone 3% of the screen,
  // and checks that no drag moved it the wrong way.
  const steer = async (dx, label) => {
    const start = await where();
    assert.ok(start !== null, `the group was not seen before the drag ${label}`);
    let x = start;
    const seen = [start];
    for (let i = 0; i < 4 && Math.sign(dx) * (x - start) < 0.03; i++) {
      await drag(cdp, {x: 195, y: 600}, {x: 195 + dx, y: 600}, 6, page);
      await page.waitForTimeout(300);
      const next = await where();
      assert.ok(next !== null, `the group was not seen after a drag ${label}`);
      assert.ok(Math.sign(dx) * (next - x) > -0.02, `a drag ${label} moved the group the other way (${x} -> ${next})`);
      x = next;
      seen.push(x);
    }
    return {start, x, seen: seen.map((v) => v.toFixed(3)).join(' -> ')};
  };
  const left = await steer(-30, 'to the left');
  const right = await steer(12, 'to the right');
  console.log(`# group on the road: ${left.seen} (drags left), ${right.seen} (drags right)`);
  assert.ok(left.x < left.start - 0.03, `drags to the left did not steer the group left (${left.start} -> ${left.x})`);
  assert.ok(right.x > right.start + 0.03, `drags to the right did not steer the group right (${right.start} -> ${right.x})`);

  // The run, busy with panels, gates and the group.
  const busyShot = await page.screenshot({path: path.join(shots, 'run.png')});
  const playStart = Date.now();
  let result = null;
  let side = 1;
  while (!result && Date.now() - playStart < PLAY_TIMEOUT) {
    await drag(cdp, {x: 195, y: 600}, {x: 195 + side * 4, y: 600}, 2);
    side = -side;
    const events = await page.evaluate(() => window.MonsterRush.eventLog());
    result = events.find((e) => e.event === 'level_completed' || e.event === 'level_failed');
    if (!result) await page.waitForTimeout(400);
  }
  assert.ok(result, `the play reached no result in ${PLAY_TIMEOUT / 1000} s: ${await consoleTail(page)}`);
  console.log(`# the play ended (${result.event}, level ${result.level}) after ${Date.now() - playStart} ms`);
  const run = lookAt(busyShot);
  assert.ok(run.road > 0.1 && run.monster >= 4, `the run shows no road or no group: ${JSON.stringify(run)}`);

  // The sounds of the play went out through Web Audio: clips were decoded, none refused.
  const audio = await page.evaluate(() => {
    const a = Module.mrAudio;
    if (!a) return null;
    let decoded = 0;
    a.buffers.forEach((e) => { if (e.buffer) decoded++; });
    return {state: a.ctx.state, decoded, failed: [...a.failed]};
  });
  assert.ok(audio, 'the game opened no Web Audio output');
  assert.ok(audio.decoded >= 1, `no sound was decoded for playing: ${JSON.stringify(audio)}`);
  assert.deepEqual(audio.failed, [], 'every sound the game played could be decoded');

  // The page offers the play's record: a replay of this game, frame by frame.
  await page.waitForFunction(() => window.MonsterRush.records > 0, null, {timeout: 60_000, polling: 250});
  const link = page.locator('#replay-download');
  assert.ok(await link.isVisible(), 'the record download shows after the play');
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  const downloaded = JSON.parse(fs.readFileSync(await download.path(), 'utf8'));
  assert.equal(download.suggestedFilename(), 'monster-rush-replay.json');
  assert.equal(downloaded.format, 'monster-rush-replay');
  assert.ok(downloaded.frames.length > 100, `the record holds the run's frames (${downloaded.frames.length})`);
  assert.equal(downloaded.seed, 1, 'the record holds the seed of the page (?seed=1)');

  const played = await state(page);
  const started1 = played.events.filter((e) => e.event === 'level_started');
  assert.equal(started1.length >= 1, true);
  assert.equal(started1[0].level, result.level, 'the result is for the level that started');
  assert.ok(played.events.every((e) => typeof e.t === 'number' && typeof e.frame === 'number' && e.sdk),
      'every event line has its time, frame and SDK');

  // ---- The save survives a reload ----
  await page.waitForFunction(() => window.MonsterRush.saveData() !== null, null, {timeout: 60_000, polling: 250});
  await page.evaluate(() => window.MonsterRush.storageIdle());
  const saved = await page.evaluate(() => window.MonsterRush.readData('savedata.json'));
  const eventCount = played.events.length;
  await page.reload();
  const again = await waitForTitle(page);
  assert.equal(again.storage, 'ready');
  const reloadedSave = await page.evaluate(() => window.MonsterRush.readData('savedata.json'));
  assert.equal(reloadedSave, saved, 'the save read back after the reload is the one written before it');
  if (result.event === 'level_completed')
    assert.notEqual(saved, saveBefore, 'a won stage changed the save record');
  assert.ok(again.events.length >= eventCount, 'the event log was kept across the reload');
  assert.ok(again.events.some((e) => e.event === result.event && e.level === result.level),
      'the result event is still in the log after the reload');
  assert.deepEqual(pageErrors, [], 'no script errors on the page');
  const errors = await page.evaluate(() => window.MonsterRush.lines.filter((l) => /\[error\]|\berror\b.*:/i.test(l)));
  assert.deepEqual(errors, [], 'the game logged no error');

  // ---- Offline: with the network cut (and the server gone), the page loads from the service worker's
  // cache, reaches the title and still has its save ----
  await page.evaluate(() => window.MonsterRush.storageIdle());
  const savedOnline = await page.evaluate(() => window.MonsterRush.readData('savedata.json'));
  server.closeAllConnections();
  await new Promise((done) => server.close(done));
  await context.setOffline(true);
  const offlineStart = Date.now();
  await page.reload();
  const offline = await waitForTitle(page);
  console.log(`# offline: title screen after ${Date.now() - offlineStart} ms`);
  assert.equal(offline.storage, 'ready');
  assert.equal(await page.evaluate(() => window.MonsterRush.readData('savedata.json')), savedOnline,
      'the save is there offline');
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the service worker served the page');
  assert.deepEqual(pageErrors, [], 'no script errors on the page offline');
});

// Records one play of stage 1 with the desktop program; resolves to the record's path and the play's
// summary line.
function recordOnTheDesktop(folder) {
  assert.ok(fs.existsSync(desktopProgram), `no desktop program at ${desktopProgram} (build it: cmake --build --preset release)`);
  const record = path.join(folder, 'desktop-record.json');
  const out = execFileSync(desktopProgram, ['--headless', '--fixed-dt', '--seed', '11', '--autoplay', '--plays', '1',
    '--summary', '--record', record, '--data-dir', path.join(folder, 'data')], {encoding: 'utf8'});
  const summary = out.split('\n').find((l) => l.startsWith('{'));
  assert.ok(summary, `the desktop program printed no summary: ${out}`);
  return {record, summary};
}

test('a record made by the desktop program replays in the page', {timeout: 900_000}, async (t) => {
  assert.ok(fs.existsSync(path.join(dist, 'index.html')), `no web build in ${dist} (run scripts/build-web)`);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'monster-rush-web-replay-'));
  // The record is served beside the build, from the same site (the page replays only its own site's).
  const served = fs.mkdtempSync(path.join(os.tmpdir(), 'monster-rush-web-dist-'));
  fs.cpSync(dist, served, {recursive: true});
  const {record, summary} = recordOnTheDesktop(folder);
  fs.copyFileSync(record, path.join(served, 'desktop-record.json'));
  const {server, url: address} = await startServer(served);
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    server.close();
    fs.rmSync(folder, {recursive: true, force: true});
    fs.rmSync(served, {recursive: true, force: true});
  });
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const started = Date.now();
  await page.goto(address + '?replay=desktop-record.json');
  await page.waitForFunction(() => window.MonsterRush && (window.MonsterRush.status === 'ended' ||
      window.MonsterRush.status === 'failed'), null, {timeout: PLAY_TIMEOUT, polling: 500});
  const result = await page.evaluate(() => ({status: window.MonsterRush.status, exitCode: window.MonsterRush.exitCode,
                                             lines: window.MonsterRush.lines}));
  const replayed = result.lines.filter((l) => l.startsWith('{'));
  console.log(`# desktop: ${summary}\n# web replay (${Date.now() - started} ms): ${replayed.join(' ')}`);
  assert.equal(result.status, 'ended', result.lines.slice(-15).join('\n'));
  assert.equal(result.exitCode, 0, result.lines.slice(-15).join('\n'));
  assert.deepEqual(replayed, [summary], 'the page replays the desktop play to the same summary');
});

#!/usr/bin/env node
// Drives headless Chromium over the DevTools protocol on a pipe (no port to collide with), for
// the browser build's tests and figures. Steps run in order:
//   open URL            load the page in the tab (the first one opens the tab)
//   wait REGEX SECONDS  until a console line of the page matches; fails after SECONDS
//   shot FILE.png       a screenshot of the tab
//   fps SECONDS         counts animation frames for SECONDS and prints "fps N"
//   eval JS             evaluates JS in the page and prints "eval RESULT"
//   bytes               prints "bytes N": what the page has transferred so far
//   sleep SECONDS       lets the page run
//   phone               a touch screen from here on (coarse pointer, touch events)
//   size WIDTH HEIGHT   resizes the page's window (a phone turned)
//   tap X Y             a finger down and up at X, Y
// Every console line of the page is printed as "page: ...". Exits 0 when every step passed.
//   drive_browser.js CHROMIUM WIDTH HEIGHT PROFILE_DIR step args... [step args...]
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');

const [chromium, width, height, profile, ...rest] = process.argv.slice(2);
const steps = [];
const arity = { open: 1, wait: 2, shot: 1, fps: 1, eval: 1, bytes: 0, sleep: 1, phone: 0, size: 2, tap: 2 };
for (let i = 0; i < rest.length;) {
  const name = rest[i];
  if (!(name in arity)) { console.error('drive_browser: unknown step ' + name); process.exit(2); }
  steps.push([name, ...rest.slice(i + 1, i + 1 + arity[name])]);
  i += 1 + arity[name];
}

const browser = spawn(chromium, [
  '--headless=new', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-sandbox',
  '--no-first-run', '--no-default-browser-check', '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
  '--autoplay-policy=no-user-gesture-required', '--user-data-dir=' + profile,
  '--window-size=' + width + ',' + height, '--remote-debugging-pipe', 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
browser.stderr.on('data', () => {});

let nextId = 1;
const pending = new Map();
const lines = [];
const waiters = [];
let transferred = 0;
let buffer = '';
browser.stdio[4].on('data', (chunk) => {
  buffer += chunk.toString('utf8');
  let end;
  while ((end = buffer.indexOf('\0')) >= 0) {
    const message = JSON.parse(buffer.slice(0, end));
    buffer = buffer.slice(end + 1);
    if (message.id && pending.has(message.id)) {
      const { resolve, reject } = pending.get(message.id);
      pending.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error)));
      else resolve(message.result);
    } else if (message.method === 'Runtime.consoleAPICalled') {
      const text = message.params.args.map((a) => a.value !== undefined ? String(a.value) : a.description || '').join(' ');
      console.log('page: ' + text);
      lines.push(text);
      for (const w of waiters.slice()) if (w.regex.test(text)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(); }
    } else if (message.method === 'Runtime.exceptionThrown') {
      console.log('page: exception ' + JSON.stringify(message.params.exceptionDetails.exception || message.params.exceptionDetails.text));
    } else if (message.method === 'Network.loadingFinished') {
      transferred += message.params.encodedDataLength || 0;
    }
  }
});

function send(method, params = {}, sessionId) {
  const id = nextId++;
  const message = { id, method, params };
  if (sessionId) message.sessionId = sessionId;
  browser.stdio[3].write(JSON.stringify(message) + '\0');
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

function waitLine(regex, seconds) {
  const hit = lines.find((l) => regex.test(l));
  if (hit) return Promise.resolve();
  return new Promise((resolve, reject) => {
    const w = { regex, resolve };
    waiters.push(w);
    setTimeout(() => {
      const i = waiters.indexOf(w);
      if (i >= 0) { waiters.splice(i, 1); reject(new Error('no page line matched /' + regex.source + '/ within ' + seconds + ' s')); }
    }, seconds * 1000);
  });
}

async function main() {
  let session = null;
  for (const [name, a, b] of steps) {
    console.log('step ' + name + (a !== undefined ? ' ' + a : ''));
    if (name === 'open') {
      lines.length = 0;
      if (!session) {
        const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
        ({ sessionId: session } = await send('Target.attachToTarget', { targetId, flatten: true }));
        await send('Runtime.enable', {}, session);
        await send('Page.enable', {}, session);
        await send('Network.enable', {}, session);
        await send('Emulation.setDeviceMetricsOverride', { width: +width, height: +height, deviceScaleFactor: 1, mobile: false }, session);
      }
      await send('Page.navigate', { url: a }, session);
    } else if (name === 'wait') {
      await waitLine(new RegExp(a), +b);
    } else if (name === 'shot') {
      const { data } = await send('Page.captureScreenshot', { format: 'png' }, session);
      fs.writeFileSync(a, Buffer.from(data, 'base64'));
      console.log('shot ' + a);
    } else if (name === 'fps') {
      const expression = `new Promise((done) => { let n = 0; const t0 = performance.now();
        function tick(t) { n++; if (t - t0 < ${+a * 1000}) requestAnimationFrame(tick); else done(n * 1000 / (t - t0)); }
        requestAnimationFrame(tick); })`;
      const { result } = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }, session);
      console.log('fps ' + result.value.toFixed(1));
    } else if (name === 'eval') {
      const { result } = await send('Runtime.evaluate', { expression: a, awaitPromise: true, returnByValue: true }, session);
      console.log('eval ' + JSON.stringify(result.value));
    } else if (name === 'phone') {
      await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 }, session);
      await send('Emulation.setEmitTouchEventsForMouse', { enabled: true, configuration: 'mobile' }, session);
    } else if (name === 'size') {
      await send('Emulation.setDeviceMetricsOverride', { width: +a, height: +b, deviceScaleFactor: 1, mobile: false }, session);
    } else if (name === 'tap') {
      const point = [{ x: +a, y: +b }];
      await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point }, session);
      await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }, session);
    } else if (name === 'sleep') {
      await new Promise((done) => setTimeout(done, +a * 1000));
    } else if (name === 'bytes') {
      console.log('bytes ' + transferred);
    }
  }
}

main().then(() => { browser.kill(); process.exit(0); },
  (err) => { console.error('drive_browser: ' + err.message); browser.kill(); process.exit(1); });

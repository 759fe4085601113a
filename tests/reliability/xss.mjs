// Script-injection payloads in stored values and in the request's "q", "sort", "id", "entry" and "action", loaded
// in Chromium: no dialog may open and no payload element may appear.
//
//   node xss.mjs --url http://127.0.0.1:8481/index.php
//
// Prints each finding; exits 1 when a payload ran or the detector itself does not work.
import http from 'node:http';
import { chromium } from 'playwright-core';

const args = process.argv.slice(2);
const url = new URL(args[args.indexOf('--url') + 1]);

// Each payload either opens a dialog or makes an element whose id begins with "xss" (or both).
const payloads = [
  (n) => `<script>alert(${n})</script>`,
  (n) => `<img src=x id=xss${n} onerror=alert(${n})>`,
  (n) => `"><img src=x id=xss${n} onerror=alert(${n})>`,
  (n) => `'><svg id=xss${n} onload=alert(${n})>`,
  (n) => `" autofocus onfocus="alert(${n})" x="`,
  (n) => `' autofocus onfocus='alert(${n})' x='`,
  (n) => `</textarea><script>alert(${n})</script>`,
  (n) => `</option></select><img src=x id=xss${n} onerror=alert(${n})>`,
  (n) => `');alert(${n});//`,
  (n) => `';alert(${n});//`,
  (n) => `<<script>alert(${n});//<</script>`,
  (n) => `<details open id=xss${n} ontoggle=alert(${n})>`,
  (n) => `<iframe id=xss${n} srcdoc="<script>parent.alert(${n})</script>">`,
  (n) => `%3Cimg%20src%3Dx%20id%3Dxss${n}%20onerror%3Dalert(${n})%3E`,
  (n) => `javascript:alert(${n})`,
  (n) => `1);alert(${n}`,
];

const findings = [];
let pagesLoaded = 0;
// What the browser is showing, for the findings; dialogs are caught all the time, redirects included.
let current = 'start';

function post(form) {
  const body = new URLSearchParams(form).toString();
  return new Promise((resolve, reject) => {
    const req = http.request({ host: url.hostname, port: url.port, path: url.pathname, method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded', 'Content-Length': Buffer.byteLength(body) } },
    (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode));
    });
    req.on('error', reject);
    req.end(body);
  });
}

// Loads one address and reports every dialog and payload element it gets.
async function visit(page, address, what) {
  current = what;
  try {
    await page.goto(address, { waitUntil: 'load', timeout: 15000 });
    await checkElements(page, what);
  } catch (e) {
    findings.push(`${what}: the page did not load: ${e.message.split('\n')[0]}`);
  }
  pagesLoaded++;
}

async function checkElements(page, what) {
  await page.waitForTimeout(150);
  const elements = await page.evaluate(() =>
    [...document.querySelectorAll('[id^="xss"]')].map((e) => e.outerHTML.slice(0, 120)));
  for (const e of elements) findings.push(`${what}: a payload element appeared: ${e}`);
}

async function main() {
  // Playwright gives the browser a fresh profile of its own.
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
  try {
    const page = await browser.newPage();
    page.on('dialog', (d) => {
      findings.push(`${current}: a dialog opened: ${d.message()}`);
      d.dismiss().catch(() => {});
    });

    // The detector must see a payload that does run.
    await page.route('**/detector-check', (route) => route.fulfill({ contentType: 'text/html',
      body: payloads[1](0) + payloads[0](0) }));
    await visit(page, `${url.origin}/detector-check`, 'detector check');
    const caught = findings.splice(0);
    if (caught.length < 2) {
      console.log(`problem: the detector saw ${caught.length} of 2 payloads that run`);
      process.exitCode = 1;
      return;
    }

    // Stored values: one record per payload, the payload in every text column that holds it.
    for (const [i, p] of payloads.entries()) {
      const v = p(100 + i);
      const status = await post({ action: 'save', id: '', name: v.slice(0, 100), email: v, city: v.slice(0, 60),
        kind: v.slice(0, 20), born: '1999-09-09', notes: `${v}\r\n${v}` });
      if (status !== 200) findings.push(`storing payload ${i}: HTTP ${status}`);
    }
    for (let entry = 0; entry < 30; entry += 10) await visit(page, `${url.href}?entry=${entry}`, `listing ${entry}`);
    const listing = await page.content();
    await visit(page, url.href, 'listing');
    const keys = [...(await page.content()).matchAll(/action=edit&amp;id=(\d+)/g)].map((m) => m[1]);
    for (const key of keys.slice(0, payloads.length)) {
      await visit(page, `${url.href}?entry=0&sort=:&q=&action=edit&id=${key}`, `edit form of record ${key}`);
    }
    if (!listing.includes('class="table"')) findings.push('the listing did not show');

    // Request values.
    for (const [i, p] of payloads.entries()) {
      const v = encodeURIComponent(p(200 + i));
      const at = (n) => `payload ${i} in ${n}`;
      await visit(page, `${url.href}?q=name:${v}`, at('q'));
      await visit(page, `${url.href}?q=${v}`, at('q column'));
      await visit(page, `${url.href}?sort=${v}`, at('sort'));
      await visit(page, `${url.href}?sort=name:${v}&entry=10`, at('sort order'));
      await visit(page, `${url.href}?entry=${v}`, at('entry'));
      await visit(page, `${url.href}?action=${v}`, at('action'));
      await visit(page, `${url.href}?action=edit&id=${v}`, at('id of edit'));
      await visit(page, `${url.href}?action=del&id=${v}`, at('id of delete'));
    }

    // A database error that quotes the posted value, in the save-failed alert of the next listing.
    for (const [i, p] of payloads.entries()) {
      const what = `payload ${i} in a database error`;
      await visit(page, url.href, 'listing before a failing save');
      current = what;
      await page.evaluate(({ address, value }) => {
        const form = document.createElement('form');
        form.method = 'post';
        form.action = address;
        for (const [name, v] of Object.entries({ action: 'save', id: '', name: 'xss', born: value })) {
          const input = document.createElement('input');
          input.type = 'hidden';
          input.name = name;
          input.value = v;
          form.appendChild(input);
        }
        document.body.appendChild(form);
        form.submit();
      }, { address: url.href, value: p(300 + i) });
      // The post answers with a redirect script; the listing it loads shows the save-failed alert.
      try {
        await page.waitForSelector('div.alert-danger', { timeout: 10000 });
        await page.waitForLoadState('load');
        await checkElements(page, what);
      } catch (e) {
        findings.push(`${what}: no save-failed alert: ${e.message.split('\n')[0]}`);
      }
      pagesLoaded++;
    }
  } finally {
    await browser.close();
  }
  for (const f of findings.slice(0, 40)) console.log(`problem: ${f}`);
  console.log(`xss: ${pagesLoaded} pages loaded, ${payloads.length} payloads, ${findings.length === 0 ? 'nothing ran' : `${findings.length} problems`}`);
  if (findings.length) process.exitCode = 1;
}

main().catch((e) => {
  console.log(`problem: ${e.stack}`);
  process.exitCode = 1;
});

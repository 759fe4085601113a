// The Export button in Chromium: reached and pressed by keyboard on a searched and sorted listing, it downloads
// the view as a CSV file, whose bytes hold exactly the rows the database gives for that search and order, while
// the page stays where it was; axe finds nothing serious on the button. The page is the demo's object with the
// export turned on, published by pagevane.exe from settings brought in through `pagevane import`.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { demoSettingLines, launchBrowser, openPage, publishPage, screenshot, sql } from './lib/harness.mjs';

const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// RFC 4180 read back: fields and records of a text whose line ends are CR LF.
function parseCsv(text) {
  const records = [];
  let record = [];
  let i = 0;
  while (i < text.length) {
    let field = '';
    if (text[i] === '"') {
      for (i++; ; i++) {
        if (text[i] === '"' && text[i + 1] === '"') { field += '"'; i++; }
        else if (text[i] === '"') { i++; break; }
        else field += text[i];
      }
    } else {
      while (i < text.length && text[i] !== ',' && text[i] !== '\r') field += text[i++];
    }
    record.push(field);
    if (text[i] === ',') { i++; continue; }
    assert.equal(text.slice(i, i + 2), '\r\n', `a record ends with CR LF at ${i}`);
    i += 2;
    records.push(record);
    record = [];
  }
  return records;
}

let published;
let browser;
let page;
let address;
before(async () => {
  published = publishPage('export', `${demoSettingLines(['m_bAllowExport']).join('\n')}\nm_bAllowExport=1\n`);
  address = published.address;
  browser = await launchBrowser();
  page = await openPage(browser);
});
after(async () => {
  await browser?.close();
  published?.remove();
});

describe('export', () => {
  test('the button, pressed by keyboard, downloads the searched and sorted view', async () => {
    const listing = `${address}?sort=title:desc&q=author%3Aa`;
    await page.goto(listing);
    await screenshot(page, 'export-listing');
    let focused = '';
    for (let tabs = 0; tabs < 10 && !focused.includes('button-export'); tabs++) {
      await page.keyboard.press('Tab');
      focused = await page.evaluate(() => document.activeElement?.className ?? '');
    }
    assert.match(focused, /button-export/, 'Tab reaches the Export button');
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    assert.equal(download.suggestedFilename(), 'books.csv');
    const bytes = readFileSync(await download.path());
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'the file starts with the byte order mark');
    const records = parseCsv(bytes.subarray(3).toString('utf8'));
    assert.deepEqual(records[0], ['No.', 'Title', 'Author', 'Genre', 'On the shelf', 'Published', 'Pages']);
    // The rows as the database gives them for the same search and order; NULL as an empty field.
    const expected = sql(`SELECT id, title, author, genre, available, published, pages FROM books
      WHERE author LIKE '%a%' ORDER BY title DESC, id DESC`).map((row) => row.map((v) => (v === 'NULL' ? '' : v)));
    assert.ok(expected.length > 15, 'the view holds more rows than a page');
    assert.deepEqual(records.slice(1), expected);
    assert.ok(expected.some((r) => /[\u{10000}-\u{10FFFF}]/u.test(r.join(''))), 'the view holds characters beyond the BMP');
    // The page stays as it was; the browser ends the navigation that became a download.
    assert.equal(page.url(), listing);
    const problems = await page.checkClean();
    assert.deepEqual(problems.filter((p) => !/action=export net::ERR_ABORTED$/.test(p)), []);
  });

  test('axe finds no serious fault on the button', async () => {
    await page.goto(address);
    await page.addScriptTag({ path: axeScript });
    const results = await page.evaluate(() => window.axe.run({ include: [['a.button-export']] }));
    assert.ok(results.passes.length > 0, 'axe looked at the button');
    const serious = results.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious');
    assert.deepEqual(serious.map((v) => `${v.id}: ${v.help}`), []);
  });
});

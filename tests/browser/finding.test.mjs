// Finding in Chromium, on the demo's object with the search of every column, the exact choices, the ranges and the
// page size turned on: a keyboard walk through the search form, the form without script, the page list keeping
// what was asked, and axe on the new controls. The page is published by pagevane.exe from settings brought in
// through `pagevane import`.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import {
  launchBrowser, objectSelector, openPage, publishPage, readSettings, screenshot, sql,
} from './lib/harness.mjs';

const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const settings = readSettings();
const object = objectSelector(settings);
const MAX_STOPS = 200;

let published;
let browser;
let page;
let address;
before(async () => {
  published = publishPage('finding', readFileSync(process.env.TABULON_BROWSER_SETTINGS, 'utf8')
    + 'm_bSearchAllColumns=1\nm_bSearchChoices=1\nm_bSearchRanges=1\nm_bPageSizeChoice=1\n');
  address = published.address;
  browser = await launchBrowser();
  page = await openPage(browser);
});
after(async () => {
  await browser?.close();
  published?.remove();
});

const focusIs = (selector) => page.evaluate((sel) => !!document.activeElement?.matches(sel), selector);
async function tabTo(selector) {
  for (let presses = 1; presses <= MAX_STOPS; presses++) {
    await page.keyboard.press('Tab');
    if (await focusIs(selector)) return presses;
  }
  throw new Error(`Tab never reached ${selector}`);
}
const listedKeys = () => page.$$eval(`${object} table.table tr:not(.thead)`, (rows) => rows.map((r) => r.cells[0].textContent));
// The keys the database finds for the same conditions, in the listing's order.
const expectedKeys = (where, limit) => sql(`SELECT id FROM books WHERE ${where} ORDER BY id DESC LIMIT ${limit}`)
  .map((row) => String(row[0]));
const anyColumn = (word) => `(${['title', 'author', 'genre', 'available', 'published', 'pages']
  .map((c) => `\`${c}\` LIKE '%${word}%'`).join(' OR ')})`;

describe('finding', () => {
  test('keyboard walk: any column, a choice, a range and the page size, then OK', async () => {
    await page.goto(address);
    await tabTo('#search_value');
    await page.keyboard.type('an');
    await page.keyboard.press('Tab');
    assert.ok(await focusIs('#search_name'));
    await page.keyboard.type('Any column');
    assert.equal(await page.locator('#search_name').inputValue(), '*');
    await tabTo('select[name="eq.genre"]');
    await page.keyboard.type('Fiction');
    await tabTo('select[name="eq.available"]');
    await page.keyboard.type('Yes');
    await tabTo('input[name="from.published"]');
    await page.keyboard.type('01011990');
    assert.equal(await page.locator('input[name="from.published"]').inputValue(), '1990-01-01');
    await tabTo('input[name="from.pages"]');
    await page.keyboard.type('100');
    await tabTo('input[name="to.pages"]');
    await page.keyboard.type('900');
    await tabTo('select[name="size"]');
    await page.keyboard.type('25');
    await tabTo(`${object} .search-more button[type=submit]`);
    await screenshot(page, 'finding-form');
    await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
    const where = `${anyColumn('an')} AND genre = 'Fiction' AND available <> 0 AND published >= '1990-01-01'`
      + ' AND pages >= 100 AND pages <= 900';
    const keys = await listedKeys();
    assert.ok(keys.length > 0, 'the demo has such books');
    assert.deepEqual(keys, expectedKeys(where, 25));
    // The form shows what was asked, to be changed from there.
    assert.equal(await page.locator('#search_name').inputValue(), '*');
    assert.equal(await page.locator('select[name="eq.genre"]').inputValue(), 'Fiction');
    assert.equal(await page.locator('input[name="to.pages"]').inputValue(), '900');
    assert.equal(await page.locator('select[name="size"]').inputValue(), '25');
    await screenshot(page, 'finding-found');
    assert.deepEqual(await page.checkClean(), []);
  });

  test('the page list keeps the conditions and the size', async () => {
    await page.goto(`${address}?q=${encodeURIComponent('*:e')}&eq.available=1&size=10`);
    const where = `${anyColumn('e')} AND available <> 0`;
    assert.deepEqual(await listedKeys(), expectedKeys(where, 10));
    await tabTo(`${object} .pagination a[href*="entry=10"]`);
    await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
    assert.deepEqual(await listedKeys(), expectedKeys(where, '10, 10'));
    assert.equal(new URL(page.url()).searchParams.get('size'), '10');
  });

  test('axe finds no critical or serious violation on the search form', async () => {
    await page.goto(`${address}?q=${encodeURIComponent('*:e')}&eq.genre=Poetry&from.pages=100&to.published=2020-12-31&size=50`);
    await page.addScriptTag({ path: axeScript });
    const results = await page.evaluate((form) => window.axe.run({ include: [[form]] }), `${object} .header form`);
    const grave = results.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious');
    assert.deepEqual(grave.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), []);
    assert.ok(results.passes.some((p) => p.id === 'label'), 'axe looked at the labels');
  });
});

describe('finding without script', () => {
  let plain;
  before(async () => {
    plain = await launchBrowser({ viewport: { width: 1280, height: 900 }, javaScriptEnabled: false });
  });
  after(async () => plain?.close());

  test('the form sends its fields and the listing reads them', async () => {
    const p = await plain.context.newPage();
    await p.goto(address);
    await p.locator('#search_value').fill('e');
    await p.locator('#search_name').selectOption('title');
    await p.locator('select[name="eq.genre"]').selectOption('Science');
    await p.locator('input[name="to.pages"]').fill('900');
    await Promise.all([p.waitForEvent('load'), p.locator(`${object} .search-more button[type=submit]`).click()]);
    const keys = await p.$$eval(`${object} table.table tr:not(.thead)`, (rows) => rows.map((r) => r.cells[0].textContent));
    assert.ok(keys.length > 0, p.url());
    assert.deepEqual(keys, expectedKeys("title LIKE '%e%' AND genre = 'Science' AND pages <= 900",
      settings.m_nRowsPerPage));
    // Its links carry the search as every listing's do.
    const next = await p.locator(`${object} .thead a`).first().getAttribute('href');
    assert.match(next, /q=title%3Ae&eq\.genre=Science&to\.pages=900/);
  });
});

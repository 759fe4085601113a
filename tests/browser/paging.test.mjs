// Paging through a large table in Chromium by the page list's links alone: the window around the current page,
// its gaps, the way to the last page, and deep pages (found by their keys first) continuing the rows exactly.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  baseUrl, launchBrowser, listedColumns, listedRows, objectSelector, openPage, readSettings, screenshot, shownColumn, sql,
} from './lib/harness.mjs';

const settings = readSettings();
const object = objectSelector(settings);
const perPage = Number(settings.m_nRowsPerPage);
const table = settings.m_strTable;
const key = settings.m_strPrimaryKey;
// The same object on a table of its own with 12,000 rows: 800 pages at the demo's 15 a page.
const large = `${table}_large`;
const rows = 12000;
const pages = Math.ceil(rows / perPage);
const shown = settings.fields.filter((f) => f.listview);
const columns = listedColumns(settings);
const expectedRows = (orderBy, offset, count = perPage) => sql(`SELECT ${columns.map((c) => shownColumn(settings, c)).join(', ')}
  FROM \`${large}\` ORDER BY ${orderBy} LIMIT ${offset}, ${count}`);

const site = process.env.TABULON_BROWSER_SITE;
const pageName = 'large.php';
const pageUrl = (query = '') => new URL(`${pageName}${query}`, baseUrl()).href;

let browser;
let page;
before(async () => {
  assert.ok(site, 'TABULON_BROWSER_SITE is not set: run the browser tests through scripts/suites/60-browser.sh');
  sql(`DROP TABLE IF EXISTS \`${large}\``);
  sql(`CREATE TABLE \`${large}\` LIKE \`${table}\``);
  sql(`ALTER TABLE \`${large}\` ADD INDEX (title)`);
  sql(`INSERT INTO \`${large}\` (title, author, genre, available, published, pages, summary)
    SELECT CONCAT('Book ', LPAD(seq, 5, '0')), ELT(1 + seq % 4, 'Zoë Brontë', '村上 陽子', 'Søren Holm', 'Anna Müller'),
      ELT(1 + seq % 6, 'Fiction', 'Poetry', 'History', 'Science', 'Travel', 'Children'), seq % 2,
      '1950-01-01' + INTERVAL seq DAY, 100 + seq % 700, NULL FROM seq_1_to_${rows}`);
  // The published page, pointed at the large table; everything else as published.
  const published = readFileSync(path.join(site, 'books.php'), 'utf8');
  const assignment = `->mysql_table = '${table}';`;
  assert.equal(published.split(assignment).length, 2, 'the page assigns the table once');
  writeFileSync(path.join(site, pageName), published.replace(assignment, `->mysql_table = '${large}';`));
  browser = await launchBrowser();
  page = await openPage(browser);
});
after(async () => {
  await browser?.close();
  if (site) rmSync(path.join(site, pageName), { force: true });
  sql(`DROP TABLE IF EXISTS \`${large}\``);
});

async function open(url) {
  await page.goto(url);
  await page.locator(`${object} table.table`).waitFor();
}

async function clickAndLoad(locator) {
  await Promise.all([page.waitForEvent('load'), locator.click()]);
}

// The page list as the visitor sees it: "<" and ">" for live previous and next items, "<x" and ">x" for
// disabled ones, numbers, "[n]" for the current page and "…" for a gap.
async function pageList() {
  return page.$$eval(`${object} .pagination > li`, (items) => items.map((li, i) => {
    const text = li.innerText.trim();
    const disabled = li.classList.contains('disabled');
    if (i === 0) return disabled ? '<x' : '<';
    if (i === items.length - 1) return disabled ? '>x' : '>';
    if (li.classList.contains('active')) return `[${text}]`;
    if (disabled) return text === '…' ? text : `disabled ${text}`;
    return text;
  }));
}
const range = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => String(from + i));
const activePage = () => page.locator(`${object} .pagination > li.active`).innerText();
const numberLink = (n) => page.locator(`${object} .pagination > li:not(.active):not(.disabled) > a`,
  { hasText: new RegExp(`^${n}$`) });

describe('paging through a large table', () => {
  test('from page 1 forward by the highest page link, then back by Previous and page 1', async () => {
    await open(pageUrl());
    assert.deepEqual(await pageList(), ['<x', '[1]', ...range(2, 6), '…', '>']);
    // A gap goes nowhere.
    assert.equal(await page.locator(`${object} .pagination > li.disabled > a`, { hasText: '…' }).getAttribute('href'),
      '#');
    await screenshot(page, 'large-table-first-page');
    let current = 1;
    while (current < 41) {
      const highest = current + 5;
      await clickAndLoad(numberLink(highest));
      current = highest;
      const expected = current <= 7
        ? ['<', ...range(1, current - 1), `[${current}]`, ...range(current + 1, current + 5), '…', '>']
        : ['<', '1', '…', ...range(current - 5, current - 1), `[${current}]`, ...range(current + 1, current + 5), '…', '>'];
      assert.deepEqual(await pageList(), expected, `page ${current}`);
      assert.deepEqual(await listedRows(page, settings), expectedRows(`\`${key}\` DESC`, (current - 1) * perPage),
        `page ${current}`);
    }
    await clickAndLoad(page.locator(`${object} .pagination > li:first-child > a`));
    assert.equal(await activePage(), String(current - 1));
    assert.deepEqual(await listedRows(page, settings), expectedRows(`\`${key}\` DESC`, (current - 2) * perPage));
    await clickAndLoad(numberLink(1));
    assert.deepEqual(await pageList(), ['<x', '[1]', ...range(2, 6), '…', '>']);
    assert.deepEqual(await listedRows(page, settings), expectedRows(`\`${key}\` DESC`, 0));
    assert.deepEqual(await page.checkClean(), []);
  });

  test('sorted by a header, across the offset where pages are found by their keys, the rows run on exactly',
    async () => {
      // From a bookmarked page a little before the 1,000th row (where pages sorted by an indexed column start to
      // be found by their keys), sorted by title by its header link.
      const start = 66;
      await open(pageUrl(`?entry=${(start - 1) * perPage}`));
      await clickAndLoad(page.locator(`${object} tr.thead a`, { hasText: shown.find((f) => f.name === 'title').title }));
      assert.match(page.url(), /sort=title:asc/);
      const seen = [...await listedRows(page, settings)];
      let current = start;
      while (current < start + 12) {
        await clickAndLoad(page.locator(`${object} .pagination > li:last-child > a`));
        current += 1;
        assert.equal(await activePage(), String(current));
        assert.match(page.url(), /sort=title:ASC/);
        seen.push(...await listedRows(page, settings));
      }
      assert.deepEqual(seen, expectedRows('`title` ASC', (start - 1) * perPage, 13 * perPage));
      assert.deepEqual(await page.checkClean(), []);
    });

  test('to the last page: it shows once the window reaches it, and Next is disabled there', async () => {
    await open(pageUrl(`?entry=${(pages - 20) * perPage}`));
    assert.deepEqual(await pageList(), ['<', '1', '…', ...range(pages - 24, pages - 20), `[${pages - 19}]`,
      ...range(pages - 18, pages - 14), '…', '>']);
    for (let current = pages - 19; current < pages;) {
      const highest = Math.min(current + 5, pages);
      await clickAndLoad(numberLink(highest));
      current = highest;
      assert.equal(await activePage(), String(current));
      assert.deepEqual(await listedRows(page, settings), expectedRows(`\`${key}\` DESC`, (current - 1) * perPage));
    }
    assert.deepEqual(await pageList(), ['<', '1', '…', ...range(pages - 5, pages - 1), `[${pages}]`, '>x']);
    await screenshot(page, 'large-table-last-page');
    await clickAndLoad(page.locator(`${object} .pagination > li:first-child > a`));
    assert.deepEqual(await pageList(), ['<', '1', '…', ...range(pages - 6, pages - 2), `[${pages - 1}]`, String(pages),
      '>']);
    assert.deepEqual(await page.checkClean(), []);
  });
});

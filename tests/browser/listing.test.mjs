// The published page's listing in Chromium: rows, sorting by a header click, search and reset, every page link.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  baseUrl, launchBrowser, listedColumns, listedRows, objectSelector, openPage, readSettings, screenshot, shownColumn, sql,
} from './lib/harness.mjs';

const settings = readSettings();
const object = objectSelector(settings);
const perPage = Number(settings.m_nRowsPerPage);
const table = settings.m_strTable;
const key = settings.m_strPrimaryKey;
const shown = settings.fields.filter((f) => f.listview);
const columns = listedColumns(settings);

// What the page should list: the rows of one page as the database gives them, as text like the cells (an
// empty cell for NULL).
function expectedRows(orderBy, offset = 0, where = '1') {
  return sql(`SELECT ${columns.map((c) => `COALESCE(${shownColumn(settings, c)}, '')`).join(', ')} FROM \`${table}\` WHERE ${where}
    ORDER BY ${orderBy} LIMIT ${offset}, ${perPage}`);
}
const total = (where = '1') => Number(sql(`SELECT COUNT(*) FROM \`${table}\` WHERE ${where}`)[0][0]);
const column = (rows, name) => rows.map((r) => r[columns.indexOf(name)]);
const quoted = (text) => `'${text.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  page = await openPage(browser);
});
after(async () => browser?.close());

async function open(url = baseUrl()) {
  await page.goto(url);
  await page.locator(`${object} table.table`).waitFor();
}

async function clickAndLoad(locator) {
  await Promise.all([page.waitForEvent('load'), locator.click()]);
}

const activePage = () => page.locator(`${object} .pagination > li.active`).innerText();

describe('listing', () => {
  test('the first page lists the newest rows with the configured columns, non-ASCII text intact', async () => {
    await open();
    const headers = await page.$$eval(`${object} tr.thead :is(th, td)`, (cells) => cells.map((c) => c.innerText.trim()));
    assert.deepEqual(headers, [...columns.map((c) => shown.find((f) => f.name === c).title), '', '']);
    const rows = await listedRows(page, settings);
    assert.deepEqual(rows, expectedRows(`\`${key}\` DESC`));
    assert.equal(rows.length, perPage);
    // The seeded rows hold Greek, Japanese and characters beyond the Basic Multilingual Plane.
    const text = rows.flat().join(' ');
    for (const sample of ['📚', '🌍', 'Ελληνικά', '東京の夜', 'Næss']) assert.ok(text.includes(sample), sample);
    // Some of them have no publication date or page count: their cells are empty.
    for (const name of ['published', 'pages']) assert.ok(column(rows, name).includes(''), `a row without ${name}`);
    assert.ok(!settings.fields.filter((f) => !f.listview).some((f) => headers.includes(f.title)),
      'a field not shown in the list has no column');
    assert.deepEqual(await page.checkClean(), []);
    await screenshot(page, 'listing');
  });

  test('a header click sorts ascending, a second click descending, with the arrow on that column', async () => {
    for (const name of ['title', 'published']) {
      const title = shown.find((f) => f.name === name).title;
      await open();
      const headerLink = page.locator(`${object} tr.thead a`, { hasText: title });
      await clickAndLoad(headerLink);
      assert.match(page.url(), new RegExp(`sort=${name}:asc`));
      assert.equal(await page.locator(`${object} tr.thead .arrow-up`).count(), 1);
      assert.equal(await page.locator(`${object} tr.thead th`, { has: page.locator('.arrow-up') }).innerText()
        .then((t) => t.trim()), title);
      let rows = await listedRows(page, settings);
      // Equal values may come in any order; the sorted column's values may not.
      assert.deepEqual(column(rows, name), column(expectedRows(`\`${name}\` ASC`), name));

      await clickAndLoad(page.locator(`${object} tr.thead a`, { hasText: title }));
      assert.match(page.url(), new RegExp(`sort=${name}:desc`));
      assert.equal(await page.locator(`${object} tr.thead .arrow-down`).count(), 1);
      assert.equal(await page.locator(`${object} tr.thead .arrow-up`).count(), 0);
      rows = await listedRows(page, settings);
      assert.deepEqual(column(rows, name), column(expectedRows(`\`${name}\` DESC`), name));
      if (name === 'title') {
        assert.deepEqual(rows, expectedRows('`title` DESC'), 'titles are unique, so whole rows match');
      }
    }
  });

  test('search: choose a column, type, OK; then reset', async () => {
    const cases = [
      { field: 'author', value: 'Næss' },
      { field: 'title', value: '📚' },
      { field: 'genre', value: 'Poetry' },
      { field: 'title', value: 'no such book at all' },
      // Characters that mean something in an address stay part of the search and change nothing else.
      { field: 'title', value: 'C++ & more #1' },
      { field: 'author', value: 'x&action=del&id=1' },
    ];
    const rowsBefore = total('1=1');
    for (const c of cases) {
      await open();
      assert.equal(await page.locator(`${object} button`, { hasText: settings.m_strLabelResetSearch }).count(), 0);
      const field = shown.find((f) => f.name === c.field);
      await page.locator('#search_name').selectOption({ label: field.title });
      await page.locator('#search_value').fill(c.value);
      await clickAndLoad(page.locator(`${object} .header form button[type=submit]`));
      assert.equal(new URL(page.url()).searchParams.get('q'), `${c.field}:${c.value}`);

      const where = `\`${c.field}\` LIKE ${quoted(`%${c.value}%`)}`;
      const expected = expectedRows(`\`${key}\` DESC`, 0, where);
      const rows = await listedRows(page, settings);
      if (expected.length === 0) {
        assert.deepEqual(await page.$$eval(`${object} tr.thead td`, (cells) => cells.map((td) => td.innerText)),
          [settings.m_strLabelNoResults]);
        assert.equal(rows.length, 0);
      } else {
        assert.deepEqual(rows, expected, `${c.field} contains ${c.value}`);
        for (const value of column(rows, c.field)) assert.ok(value.includes(c.value), value);
      }
      assert.equal(await page.locator('#search_value').inputValue(), c.value);
      assert.equal(await page.locator('#search_name').inputValue(), c.field);
      // With more matches than fit on a page, the page links carry the search.
      if (total(where) > perPage) {
        assert.match(await page.locator(`${object} .pagination a`, { hasText: '2' }).first().getAttribute('href'),
          /&q=/);
      }

      await clickAndLoad(page.locator(`${object} button`, { hasText: settings.m_strLabelResetSearch }));
      assert.equal(new URL(page.url()).search, '');
      assert.deepEqual(await listedRows(page, settings), expectedRows(`\`${key}\` DESC`));
      assert.equal(await page.locator('#search_value').inputValue(), '');
    }
    assert.equal(total('1=1'), rowsBefore, 'a search changed the table');
    assert.deepEqual(await page.checkClean(), []);
  });

  test('every page link: previous, each numbered page, next, and the disabled ends', async () => {
    const pages = Math.ceil(total() / perPage);
    assert.ok(pages > 2, `the demo table fills ${pages} pages`);
    await open();
    const items = page.locator(`${object} .pagination > li`);
    assert.equal(await items.count(), pages + 2);
    assert.equal(await activePage(), '1');
    assert.equal(await items.first().getAttribute('class'), 'disabled');

    for (let i = 2; i <= pages; i += 1) {
      await clickAndLoad(page.locator(`${object} .pagination > li:not(.active) > a`, { hasText: new RegExp(`^${i}$`) }));
      assert.equal(await activePage(), String(i));
      assert.deepEqual(await listedRows(page, settings), expectedRows(`\`${key}\` DESC`, (i - 1) * perPage),
        `page ${i}`);
    }
    assert.equal(await items.last().getAttribute('class'), 'disabled', 'no next item on the last page');

    await clickAndLoad(page.locator(`${object} .pagination > li:first-child > a`));
    assert.equal(await activePage(), String(pages - 1));
    await clickAndLoad(page.locator(`${object} .pagination > li:last-child > a`));
    assert.equal(await activePage(), String(pages));

    await open();
    await clickAndLoad(page.locator(`${object} .pagination > li:last-child > a`));
    assert.equal(await activePage(), '2');
    assert.deepEqual(await listedRows(page, settings), expectedRows(`\`${key}\` DESC`, perPage));
    await clickAndLoad(page.locator(`${object} .pagination > li:first-child > a`));
    assert.equal(await activePage(), '1');
    assert.equal(await page.locator(`${object} .alert`).count(), 0);
  });
});

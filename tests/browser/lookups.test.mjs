// Fields that show a row of another table, published by pagevane.exe with two lookups: a small table offered as a
// list, picked in Chromium, and a table of thousands of rows offered by type-ahead, driven by the keyboard alone in
// Chromium, Firefox and WebKit; axe finds no critical or serious violation on the new controls.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ENGINES, openEngine } from './lib/engines.mjs';
import { baseUrl, demoSettingLines, launchBrowser, openPage, readSettings, screenshot, sql } from './lib/harness.mjs';

const wineRun = path.resolve(import.meta.dirname, '../../scripts/wine-run');
const pagevane = process.env.TABULON_BROWSER_PAGEVANE;
const site = process.env.TABULON_BROWSER_SITE;
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const object = `#Tabulon${readSettings().m_nID}`;
const saveButton = `${object} form button[type=submit]`;

// The page's alerts, kept in the page instead of shown: each engine's driver answers dialogs its own way.
const keepAlerts = 'window.alert = function (m) { (window.keptAlerts = window.keptAlerts || []).push(String(m)); };';

let work;
let address;
before(() => {
  assert.ok(pagevane && site, 'run the browser tests through scripts/suites/60-browser.sh');
  sql(`DROP TABLE IF EXISTS lk_loans, lk_shelves, lk_readers;
    CREATE TABLE lk_shelves (id INT PRIMARY KEY, name VARCHAR(40) NOT NULL);
    INSERT INTO lk_shelves VALUES (1, 'Shelf A'), (2, 'Shelf B'), (3, 'Shelf C');
    CREATE TABLE lk_readers (id INT PRIMARY KEY, name VARCHAR(40) NOT NULL, KEY (name));
    INSERT INTO lk_readers SELECT seq, CONCAT('Reader ', LPAD(seq, 4, '0')) FROM seq_1_to_3000;
    CREATE TABLE lk_loans (id INT AUTO_INCREMENT PRIMARY KEY, book VARCHAR(80) NULL, shelf INT NULL, reader INT NULL);
    INSERT INTO lk_loans VALUES (1, 'Odyssey', 1, 7), (2, 'Iliad', 9, 8)`);
  work = mkdtempSync(path.join(tmpdir(), 'tabulon-lookups-'));
  // The demo's connection and style, with a table and fields of its own.
  const demo = demoSettingLines(['m_arrFields', 'm_strTable', 'm_strPrimaryKey', 'm_strFilter', 'm_arrLookups']);
  writeFileSync(path.join(work, 'lookups.txt'), [...demo, 'm_strTable=lk_loans', 'm_strPrimaryKey=id', 'm_strFilter=',
    'm_arrFields=id|No.||no|editbox|yes|11', 'm_arrFields=book|Book||no|editbox|yes|80',
    'm_arrFields=shelf|Shelf||no|editbox|yes|11', 'm_arrFields=reader|Reader||no|editbox|yes|11',
    'm_arrLookups=shelf\tlk_shelves\tid\tname', 'm_arrLookups=reader\tlk_readers\tid\tname', ''].join('\n'));
  const run = (...args) => execFileSync(wineRun, [pagevane, ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
  run('import', path.join(work, 'lookups.txt'), path.join(work, 'lookups.pvd'));
  run('publish', path.join(work, 'lookups.pvd'), site, '--folders', 'js|js', '--page', 'lookups');
  address = new URL('lookups.php', baseUrl()).href;
});
after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
  if (site) rmSync(path.join(site, 'lookups.php'), { force: true });
  sql('DROP TABLE IF EXISTS lk_loans, lk_shelves, lk_readers');
});

const listedRow = (page, id) => page.$$eval(`${object} table.table tr:not(.thead)`, (rows, key) => rows
  .map((r) => Array.from(r.querySelectorAll('td')).slice(0, 4).map((td) => td.textContent))
  .find((cells) => cells[0] === key), String(id));

describe('lookups in Chromium', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  test('the listing shows what the referenced rows show, a missing one marked', async () => {
    const page = await openPage(browser);
    await page.goto(address);
    assert.deepEqual(await listedRow(page, 1), ['1', 'Odyssey', 'Shelf A', 'Reader 0007']);
    assert.deepEqual(await listedRow(page, 2), ['2', 'Iliad', '9 (missing)', 'Reader 0008']);
    await screenshot(page, 'lookups-listing');
    assert.deepEqual(await page.checkClean(), []);
  });

  test('a shelf is picked from the list by its name and stored by its key', async () => {
    const page = await openPage(browser);
    await page.goto(`${address}?action=edit&id=1`);
    assert.deepEqual(await page.locator('#shelf option').allTextContents(), ['', 'Shelf A', 'Shelf B', 'Shelf C']);
    await page.selectOption('#shelf', { label: 'Shelf C' });
    await page.click(saveButton);
    await page.waitForURL((url) => !url.search.includes('action='));
    assert.deepEqual(sql('SELECT shelf, reader FROM lk_loans WHERE id = 1'), [['3', '7']]);
    assert.deepEqual(await listedRow(page, 1), ['1', 'Odyssey', 'Shelf C', 'Reader 0007']);
    assert.deepEqual(await page.checkClean(), []);
  });

  test('text typed but not taken from the choices is not posted', async () => {
    const page = await openPage(browser);
    await page.goto(`${address}?action=edit&id=2`);
    await page.evaluate(keepAlerts);
    await page.locator('#reader').fill('Reader 9');
    await page.click(saveButton);
    await page.waitForFunction(() => (window.keptAlerts || []).length > 0);
    assert.deepEqual(await page.evaluate(() => window.keptAlerts), ['Reader: please choose one of the values offered as you type.']);
    assert.deepEqual(sql('SELECT reader FROM lk_loans WHERE id = 2'), [['8']]);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'reader');
  });

  test('axe finds no critical or serious violation on the list, the type-ahead and the missing mark', async () => {
    const page = await openPage(browser);
    for (const [url, open] of [[`${address}?action=edit&id=2`, true], [address, false]]) {
      await page.goto(url);
      if (open) {
        await page.locator('#reader').fill('Reader 01');
        await page.waitForSelector('[role=listbox]:not([hidden]) [role=option]');
        await page.keyboard.press('ArrowDown');
        await screenshot(page, 'lookups-typeahead');
      }
      await page.addScriptTag({ path: axeScript });
      const report = await page.evaluate(() => axe.run(document.querySelector('[id^=Tabulon]')));
      const bad = report.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious');
      assert.deepEqual(bad.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`), [], url);
    }
    assert.deepEqual(await page.checkClean(), []);
  });
});

for (const name of ENGINES) {
  describe(`type-ahead by keyboard in ${name}`, () => {
    let engine;
    before(async () => {
      engine = await openEngine(name);
    });
    after(async () => {
      await engine?.close();
    });

    test('typing offers the readers that begin with the text; Down and Enter take one, which is saved by its key', async () => {
      const id = Number(sql(`INSERT INTO lk_loans (book) VALUES ('${name}'); SELECT LAST_INSERT_ID()`)[0][0]);
      await engine.goto(`${address}?action=edit&id=${id}`);
      await engine.evaluate(keepAlerts);
      await engine.focus('#reader');
      await engine.type('Reader 012');
      // Reader 0120 to 0129, in the order of their names.
      await engine.waitFor("return document.querySelectorAll('#reader ~ [role=listbox] [role=option]').length === 10;");
      const state = () => engine.evaluate(`const box = document.getElementById('reader');
        const active = document.getElementById(box.getAttribute('aria-activedescendant') || '-');
        return { expanded: box.getAttribute('aria-expanded'), active: active ? active.textContent : null,
          selected: active ? active.getAttribute('aria-selected') : null,
          status: document.querySelector('#reader ~ .lookup-status').textContent, value: box.value,
          key: box.parentNode.querySelector('input[type=hidden]').value };`);
      assert.deepEqual(await state(), { expanded: 'true', active: null, selected: null,
        status: '10 found; choose one with the arrow keys.', value: 'Reader 012', key: '' });
      await engine.press('ArrowDown');
      await engine.press('ArrowDown');
      assert.deepEqual(await state(), { expanded: 'true', active: 'Reader 0121', selected: 'true',
        status: '10 found; choose one with the arrow keys.', value: 'Reader 012', key: '' });
      await engine.press('Enter');
      assert.deepEqual(await state(), { expanded: 'false', active: null, selected: null, status: '', value: 'Reader 0121',
        key: '121' });
      // Enter took the choice and did not post the form; a second Enter posts it.
      assert.deepEqual(sql(`SELECT reader FROM lk_loans WHERE id = ${id}`), [['NULL']]);
      await engine.press('Enter');
      await engine.waitFor("return !location.search.includes('action=');");
      assert.deepEqual(sql(`SELECT reader FROM lk_loans WHERE id = ${id}`), [['121']]);
      assert.deepEqual(await engine.evaluate('return window.keptAlerts || [];'), []);
    });
  });
}

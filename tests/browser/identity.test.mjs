// An order's lines, in Chromium: a table whose primary key is two columns, on a page whose key is the first of
// them. Edit and Delete on the second line reach the second line, never the first line of the same order.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  alertText, answerDialogs, baseUrl, launchBrowser, objectSelector, openPage, readSettings, screenshot, sql,
} from './lib/harness.mjs';

const settings = readSettings();
const object = objectSelector(settings);
const site = process.env.TABULON_BROWSER_SITE;
const pageFile = path.join(site, 'order-lines.php');
const address = baseUrl().replace(/books\.php$/, 'order-lines.php');

const lines = () => sql('SELECT order_no, line_no, item FROM order_lines ORDER BY order_no, line_no');

let browser;
let page;
before(async () => {
  sql('DROP TABLE IF EXISTS order_lines; CREATE TABLE order_lines (order_no INT NOT NULL, line_no INT NOT NULL,'
    + " item VARCHAR(30), PRIMARY KEY (order_no, line_no)); INSERT INTO order_lines VALUES (7, 1, 'Tea'), (7, 2, 'Coffee'),"
    + " (7, 3, 'Milk'), (8, 1, 'Bread')");
  // The published page with the object pointed at the order lines, its key the order's number.
  const fields = "['order_no' => ['title' => 'Order', 'placeholder' => '', 'type' => 'editbox', 'required' => false,"
    + " 'listview' => true, 'maxlength' => '10'], 'line_no' => ['title' => 'Line', 'placeholder' => '', 'type' => 'editbox',"
    + " 'required' => false, 'listview' => true, 'maxlength' => '10'], 'item' => ['title' => 'Item', 'placeholder' => '',"
    + " 'type' => 'editbox', 'required' => false, 'listview' => true, 'maxlength' => '30']];";
  const published = readFileSync(path.join(site, 'books.php'), 'utf8');
  const changed = published
    .replace(/\$tabledit->mysql_table = '[^']*';/, "$tabledit->mysql_table = 'order_lines';")
    .replace(/\$tabledit->mysql_primary_key = '[^']*';/, "$tabledit->mysql_primary_key = 'order_no';")
    .replace(/\$tabledit->mysql_fields = \[[\s\S]*?\];(\r\n\$tabledit->items_per_page)/, `$tabledit->mysql_fields = ${fields}$1`)
    // The page script checks the required fields by their ids: these fields have none that are required.
    .replace(/var required_fields = \{[^}]*\};/, 'var required_fields = {};');
  assert.notEqual(changed, published);
  assert.ok(changed.includes("'line_no' =>") && changed.includes('var required_fields = {};'), 'the fields were replaced');
  writeFileSync(pageFile, changed);
  browser = await launchBrowser();
  page = await openPage(browser);
});
after(async () => {
  await browser?.close();
  rmSync(pageFile, { force: true });
  sql('DROP TABLE IF EXISTS order_lines');
});

// The listed line with line number `line` of order 7.
const rowOf = (line) => page.locator(`${object} tr`).filter({ has: page.locator('td:nth-child(2)', { hasText: new RegExp(`^${line}$`) }) })
  .filter({ has: page.locator('td:nth-child(1)', { hasText: /^7$/ }) });

describe('a composite primary key', () => {
  test('Edit and Delete of the second line change the second line alone', async () => {
    await page.goto(address);
    assert.equal(await rowOf(2).count(), 1);
    assert.match(await rowOf(2).innerText(), /^7\s+2\s+Coffee/);

    await rowOf(2).locator('a.button-update').click();
    await page.locator(`${object} form #item`).waitFor();
    await screenshot(page, 'identity-edit-second-line');
    assert.equal(await page.locator(`${object} form #item`).inputValue(), 'Coffee', 'Edit opens the second line');
    await page.locator(`${object} form #item`).fill('Cocoa');
    await page.locator(`${object} form button[type=submit]`).click();
    await page.locator('.alert').first().waitFor();
    assert.match((await alertText(page.locator('.alert').first())).trim(), /^Saved: Order => 7/);
    assert.deepEqual(lines(), [['7', '1', 'Tea'], ['7', '2', 'Cocoa'], ['7', '3', 'Milk'], ['8', '1', 'Bread']]);

    answerDialogs(page, true);
    await rowOf(2).locator('button.button-delete').click();
    await page.locator('.alert').first().waitFor();
    await screenshot(page, 'identity-delete-second-line');
    assert.match((await alertText(page.locator('.alert').first())).trim(), /^Deleted: Order => 7/);
    assert.deepEqual(lines(), [['7', '1', 'Tea'], ['7', '3', 'Milk'], ['8', '1', 'Bread']]);
    assert.deepEqual(await page.checkClean(), []);
  });
});

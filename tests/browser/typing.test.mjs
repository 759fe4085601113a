// A typing mistake in a date or number control erases nothing, in Chromium, Firefox and WebKit: the mistakes are typed
// key by key into the record form of a stored row, and the page names the field and what it needs instead of posting
// an empty value; the row stays as stored. A date typed correctly is saved as typed, and without script the
// browser's own check still stops the post.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { ENGINES, openEngine } from './lib/engines.mjs';
import { baseUrl, launchBrowser, objectSelector, readSettings, sql } from './lib/harness.mjs';

const settings = readSettings();
const object = objectSelector(settings);
const table = settings.m_strTable;
const key = settings.m_strPrimaryKey;
const dateField = settings.fields.find((f) => f.type === 'date');
const numericColumns = sql(`SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()
  AND TABLE_NAME = '${table}' AND DATA_TYPE IN ('tinyint', 'smallint', 'mediumint', 'int', 'bigint')`).map((r) => r[0]);
const numberField = settings.fields.find((f) => f.type === 'editbox' && f.name !== key && numericColumns.includes(f.name));

const control = (field) => `${object} [id="${field.name}"]`;
const saveButton = `${object} form button[type=submit]`;
const editAddress = (id) => `${baseUrl()}?action=edit&id=${id}`;
const storedRow = (id) => sql(`SELECT \`${dateField.name}\`, \`${numberField.name}\` FROM \`${table}\` WHERE \`${key}\` = ${id}`)[0];

// Rows with a stored date and number that no other test file changes, one for each case.
const rows = sql(`SELECT \`${key}\` FROM \`${table}\` WHERE \`${dateField.name}\` IS NOT NULL AND \`${numberField.name}\`
  IS NOT NULL AND \`${key}\` BETWEEN 200 AND 299 ORDER BY \`${key}\``).map((r) => Number(r[0]));
const freshRow = () => rows.shift();

const notADate = `${dateField.title}: this is not a valid date.`;
// The typed keys as each engine's date field takes them (its locale is en-US: month, day, year), and what the page
// says: Chromium takes 02/30/2024 and Firefox and WebKit too, and gives no date; WebKit's field does not move to
// the next part while digits are typed, so a date typed as digits is no date either (it takes the parts' slashes);
// the year 5, as Firefox makes of a typed 2001-03-15 in some versions, lies before what the column holds.
const mistakes = [
  { field: dateField, keys: '02302024', says: notADate },
  { field: dateField, keys: { chromium: '02010005', firefox: '02010005', webkit: '02/01/0005' }, says: `${dateField.title}: the date must lie between 1000-01-01 and 9999-12-31.` },
  { engine: 'webkit', field: dateField, keys: '03152024', says: notADate },
  { field: numberField, keys: '12e', says: `${numberField.title}: this is not a valid number.` },
  { field: numberField, keys: '1.5', says: `${numberField.title}: this must be a whole number.` },
  { field: numberField, keys: '99999999999', says: `${numberField.title}: the number is out of range.` },
];
// A correct date, as each engine's field takes it typed.
const correctDate = { chromium: '03152024', firefox: '03152024', webkit: '03/15/2024' };

const firstFieldFocused = "const first = document.querySelector('[autofocus]'); return !first || document.activeElement === first;";

// The page's alerts, kept in the page instead of shown: each engine's driver answers dialogs its own way.
const keepAlerts = 'window.alert = function (m) { (window.keptAlerts = window.keptAlerts || []).push(String(m)); };';

for (const name of ENGINES) {
  describe(`typing mistakes in ${name}`, () => {
    let engine;
    before(async () => {
      engine = await openEngine(name);
    });
    after(async () => {
      await engine?.close();
    });

    // The form puts the focus on its first field; a browser may do so after the load, which would take it away
    // from the field typed into.
    async function openForm(id) {
      await engine.goto(editAddress(id));
      await engine.waitFor(firstFieldFocused);
    }

    // Opens the row's form, types `keys` into the field's emptied control and saves.
    async function typeAndSave(id, field, keys) {
      await openForm(id);
      await engine.evaluate(keepAlerts);
      await engine.evaluate(`document.querySelector(${JSON.stringify(control(field))}).value = '';`);
      await engine.focus(control(field));
      await engine.type(keys);
      await engine.click(saveButton);
    }

    for (const mistake of mistakes.filter((m) => !m.engine || m.engine === name)) {
      const keys = typeof mistake.keys === 'string' ? mistake.keys : mistake.keys[name];
      test(`${mistake.field.title}: "${keys}" is named, nothing is posted`, async () => {
        const id = freshRow();
        const before = storedRow(id);
        await typeAndSave(id, mistake.field, keys);
        await engine.waitFor('return (window.keptAlerts || []).length > 0;');
        assert.deepEqual(await engine.evaluate('return window.keptAlerts;'), [mistake.says]);
        // The form stays, with the focus on the field; the row is as stored.
        assert.equal(await engine.evaluate('return document.activeElement.id;'), mistake.field.name);
        assert.match(await engine.evaluate('return location.search;'), /action=edit/);
        assert.deepEqual(storedRow(id), before);
      });
    }

    test('a date and a number typed correctly are saved as typed', async () => {
      const id = freshRow();
      await typeAndSave(id, dateField, correctDate[name]);
      await engine.waitFor(`return document.querySelector('${object} .alert-success') !== null;`);
      await openForm(id);
      await engine.evaluate(`document.querySelector(${JSON.stringify(control(numberField))}).value = '';`);
      await engine.focus(control(numberField));
      await engine.type('321');
      await engine.click(saveButton);
      await engine.waitFor(`return document.querySelector('${object} .alert-success') !== null;`);
      assert.deepEqual(storedRow(id), ['2024-03-15', '321']);
    });
  });
}

describe('typing mistakes without script, in Chromium', () => {
  let browser;
  let page;
  before(async () => {
    browser = await launchBrowser({ viewport: { width: 1280, height: 900 }, javaScriptEnabled: false });
    page = await browser.context.newPage();
  });
  after(async () => {
    await browser?.close();
  });

  test('the browser itself stops a date or number its control cannot read', async () => {
    for (const [field, keys] of [[dateField, '02302024'], [numberField, '12e']]) {
      const id = freshRow();
      const before = storedRow(id);
      await page.goto(editAddress(id));
      await page.waitForFunction(new Function(firstFieldFocused));
      await page.locator(control(field)).fill('');
      await page.locator(control(field)).pressSequentially(keys);
      // The focus leaves the field; the browser's check brings it back when it refuses the post.
      await page.locator(`${object} [id="${settings.fields.find((f) => f.required && f.type === 'editbox').name}"]`).focus();
      await page.locator(saveButton).click();
      await page.waitForFunction((name) => document.activeElement?.id === name, field.name);
      assert.match(page.url(), /action=edit/, field.name);
      assert.deepEqual(storedRow(id), before, field.name);
    }
  });
});

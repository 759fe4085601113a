// The demo's two pages in Chromium: the public page offers no change, keeps no cookie and refuses hand-made
// changes; the staff page of the same table is read-only until the demo's login, then adds and deletes a book,
// and is read-only again after logging out.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import {
  alertText, answerDialogs, launchBrowser, listedRows, objectSelector, openPage, readSettings, screenshot, sql, tableChecksum,
} from './lib/harness.mjs';

const required = (name) => {
  const value = process.env[name];
  assert.ok(value, `${name} is not set: run the browser tests through scripts/suites/60-browser.sh`);
  return value;
};
const settings = readSettings();
const object = objectSelector(settings);
const table = settings.m_strTable;
const key = settings.m_strPrimaryKey;
const sessionFiles = () => readdirSync(required('TABULON_BROWSER_SESSIONS')).filter((f) => f.startsWith('sess_')).length;
const rowCount = () => Number(sql(`SELECT COUNT(*) FROM \`${table}\``)[0][0]);

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  page = await openPage(browser);
});
after(async () => browser?.close());

// The controls the object offers for changes.
async function changeControls() {
  return page.locator(`${object} button[onclick*="action=new"], ${object} a.button-update, ${object} button.button-delete,`
    + ` ${object} input[name=tabulon_token]`).count();
}

// A change posted from the page itself, as a visitor could hand-make it: the answer's alert text.
async function postFromPage(url, form) {
  return page.evaluate(async ([target, fields]) => {
    const answer = await fetch(target, { method: 'POST', body: new URLSearchParams(fields), credentials: 'same-origin' });
    const text = await answer.text();
    const match = text.match(/<div class="alert alert-danger[^>]*>([^<]*)</);
    return match ? match[1] : text;
  }, [url, form]);
}

describe('the public page', () => {
  test('offers no change, sets no cookie and leaves no session behind', async () => {
    const files = sessionFiles();
    await page.goto(required('TABULON_BROWSER_PUBLIC_URL'));
    assert.ok((await listedRows(page, settings)).length > 0, 'the books are listed');
    assert.equal(await changeControls(), 0, 'no Add, Edit or Delete');
    await page.goto(`${required('TABULON_BROWSER_PUBLIC_URL')}?sort=title:asc`);
    await screenshot(page, 'access-public');
    assert.deepEqual(await browser.context.cookies(), []);
    assert.equal(sessionFiles(), files);
    assert.deepEqual(await page.checkClean(), []);
  });

  test('refuses hand-made changes in words', async () => {
    const url = required('TABULON_BROWSER_PUBLIC_URL');
    await page.goto(url);
    const before = tableChecksum(table);
    const id = String(sql(`SELECT MIN(\`${key}\`) FROM \`${table}\``)[0][0]);
    const encoded = Buffer.from(id).toString('base64url');
    assert.equal(await postFromPage(url, { action: 'del', tabulon_key: encoded }),
      'Deleting records is not allowed on this page; nothing was changed.');
    assert.equal(await postFromPage(url, { action: 'save', editrecord: '1', tabulon_key: encoded, title: 'Changed' }),
      'Changing records is not allowed on this page; nothing was changed.');
    assert.equal(await postFromPage(url, { action: 'save', title: 'Planted', author: 'Nobody', genre: 'Fiction' }),
      'Adding records is not allowed on this page; nothing was changed.');
    await page.goto(`${url}?action=edit&id=${id}`);
    assert.equal(await alertText(page.locator(`${object} .alert`)), 'Changing records is not allowed on this page; nothing was changed.');
    assert.equal(await page.locator(`${object} form[method=post]`).count(), 0, 'no record form');
    assert.equal(tableChecksum(table), before);
  });
});

describe('the staff page', () => {
  test('is read-only until the login, changes a record, and is read-only again after logging out', async () => {
    const url = required('TABULON_BROWSER_STAFF_URL');
    await page.goto(url);
    assert.equal(await changeControls(), 0, 'read-only before the login');
    await page.locator('input[name=password]').fill('not the password');
    await page.locator('button[name=demo_login]').click();
    assert.match(await page.locator('.demo-login').innerText(), /not the staff password/);
    assert.equal(await changeControls(), 0);

    await page.locator('input[name=password]').fill(required('TABULON_BROWSER_STAFF_PASSWORD'));
    await page.locator('button[name=demo_login]').click();
    await page.locator('button[name=demo_logout]').waitFor();
    assert.ok(await changeControls() > 0, 'Add, Edit and Delete after the login');
    await screenshot(page, 'access-staff-logged-in');

    const count = rowCount();
    await page.locator(`${object} button[onclick*="action=new"]`).click();
    await page.locator('[id=title]').fill('Staff pick');
    await page.locator('[id=author]').fill('Anna Müller');
    await page.locator('[id=genre]').selectOption('Travel');
    await page.locator(`${object} form button[type=submit]`).click();
    await page.locator(`${object} .alert-success`).waitFor();
    assert.equal(rowCount(), count + 1, 'the book is added');
    const added = String(sql(`SELECT MAX(\`${key}\`) FROM \`${table}\``)[0][0]);
    answerDialogs(page, true);
    await page.locator(`${object} form:has(input[name=tabulon_key][value="${Buffer.from(added).toString('base64url')}"])`
      + ' button.button-delete').click();
    await page.locator(`${object} .alert-success`).waitFor();
    assert.equal(rowCount(), count, 'and deleted');

    const token = await page.locator(`${object} input[name=tabulon_token]`).first().getAttribute('value');
    await page.locator('button[name=demo_logout]').click();
    await page.locator('button[name=demo_login]').waitFor();
    assert.equal(await changeControls(), 0, 'read-only after logging out');
    await screenshot(page, 'access-staff-logged-out');
    const before = tableChecksum(table);
    const id = String(sql(`SELECT MIN(\`${key}\`) FROM \`${table}\``)[0][0]);
    assert.equal(await postFromPage(url, { action: 'del', tabulon_key: Buffer.from(id).toString('base64url'), tabulon_token: token }),
      'Deleting records is not allowed on this page; nothing was changed.');
    assert.equal(tableChecksum(table), before);
    assert.deepEqual(await page.checkClean(), []);
  });
});

// The published page's record form in Chromium: adding with the required-field check, the saved alert and its
// close button, editing, and deleting (a post of the row's form) with the confirmation declined and accepted.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  alertText, baseUrl, launchBrowser, listedRows, objectSelector, openPage, readSettings, screenshot, sql,
} from './lib/harness.mjs';

const settings = readSettings();
const object = objectSelector(settings);
const table = settings.m_strTable;
const key = settings.m_strPrimaryKey;
const keyTitle = settings.fields.find((f) => f.name === key).title;

// One stored row, every column as the hexadecimal of its bytes, so the comparison is exact; NULL is null.
function storedRow(id) {
  const names = ['title', 'author', 'genre', 'available', 'published', 'pages', 'summary'];
  const rows = sql(`SELECT ${names.map((n) => `HEX(CAST(\`${n}\` AS CHAR))`).join(', ')} FROM \`${table}\` WHERE \`${key}\` = ${id}`);
  if (rows.length === 0) return null;
  return Object.fromEntries(names.map((n, i) =>
    [n, rows[0][i] === 'NULL' ? null : Buffer.from(rows[0][i], 'hex').toString('utf8')]));
}
const rowCount = () => Number(sql(`SELECT COUNT(*) FROM \`${table}\``)[0][0]);

let browser;
let page;
const scriptResponses = new Map();
before(async () => {
  browser = await launchBrowser();
  page = await openPage(browser);
  page.on('response', (r) => {
    if (r.url().endsWith('.js')) scriptResponses.set(new URL(r.url()).pathname, r.status());
  });
});
after(async () => browser?.close());

async function load(action) {
  await Promise.all([page.waitForEvent('load'), action()]);
}

// Runs `action`, answers the dialog it opens with accept or dismiss, and gives its type and message.
async function answerDialog(action, accept) {
  const seen = new Promise((resolve) => {
    page.once('dialog', async (dialog) => {
      const info = { type: dialog.type(), message: dialog.message() };
      await (accept ? dialog.accept() : dialog.dismiss());
      resolve(info);
    });
  });
  await action();
  return seen;
}

const rowOf = (id) => page.locator(`${object} table.table tr`, { has: page.locator(`td:first-child:text-is("${id}")`) });
const successAlert = () => page.locator('.alert.alert-success');

// A title with quotes, a backslash, markup and characters beyond the Basic Multilingual Plane.
const added = {
  title: 'O\'Brien\'s "Field" Notes \\ <b>vol. 2</b> 🧪',
  author: 'Zoë Brontë 🦉',
  genre: 'Travel',
  published: '2024-02-29',
  pages: '352',
  summary: 'Line one, with <i>markup</i> & an &amp; entity.\nLine two: 🎵 🌍',
};
let addedId;

describe('record form', () => {
  test('add: the form, the required-field alert, then save and the saved alert closed with its ×', async () => {
    await page.goto(baseUrl());
    await load(() => page.locator(`${object} .header button`, { hasText: settings.m_strLabelAddRecord }).click());
    assert.match(page.url(), /action=new/);

    const labels = await page.$$eval(`${object} form table.table tr td:first-child b`, (b) => b.map((x) => x.textContent));
    assert.deepEqual(labels, settings.fields.map((f) => f.title), 'the configured fields in the configured order');
    assert.equal(await page.locator(`${object} form input[type=hidden][name="${key}"]`).getAttribute('value'), '');
    assert.ok((await page.locator(`${object} form table.table`).innerText()).includes('[auto increment]'));
    for (const f of settings.fields.filter((x) => x.name !== key)) {
      const classes = (await page.locator(`#${f.name}`).getAttribute('class')) ?? '';
      assert.equal(classes.includes('required'), f.required && f.type !== 'checkbox', `${f.name} class "${classes}"`);
    }

    const before = rowCount();
    const requiredFields = settings.fields.filter((f) => f.required && f.type !== 'combobox');
    for (const missing of requiredFields) {
      for (const f of requiredFields) await page.locator(`#${f.name}`).fill(f === missing ? '' : 'x');
      const dialog = await answerDialog(() => page.locator(`${object} form button[type=submit]`).click(), true);
      assert.deepEqual(dialog, { type: 'alert', message: `${settings.m_strLabelValidationError}${missing.title}` });
      assert.match(page.url(), /action=new/, 'the form was not sent');
    }
    assert.equal(rowCount(), before);

    await page.locator('#title').fill(added.title);
    await page.locator('#author').fill(added.author);
    await page.locator('#genre').selectOption(added.genre);
    await page.locator('#available').check();
    await page.locator('#published').fill(added.published);
    await page.locator('#pages').fill(added.pages);
    await page.locator('#summary').fill(added.summary);
    await screenshot(page, 'record-form');
    await page.locator(`${object} form button[type=submit]`).click();
    await successAlert().waitFor();

    addedId = Number(sql(`SELECT MAX(\`${key}\`) FROM \`${table}\``)[0][0]);
    assert.equal(rowCount(), before + 1);
    assert.equal((await alertText(successAlert())).trim(), `${settings.m_strLabelSaved}: ${keyTitle} => ${addedId}`);
    // The browser sends a text area's line ends as CR LF; everything else arrives as typed.
    assert.deepEqual(storedRow(addedId), { ...added, available: '1', summary: added.summary.replace(/\n/g, '\r\n') });
    const first = (await listedRows(page, settings))[0];
    assert.equal(first[0], String(addedId));
    assert.equal(first[1], added.title, 'the listing shows the stored text, markup as text');
    await screenshot(page, 'saved-alert');

    // The × is handled by the published alert plug-in, on the host's jQuery and util script.
    const scripts = await page.evaluate(() => ({
      jquery: window.jQuery?.fn?.jquery,
      alertPlugin: typeof window.jQuery?.fn?.alert,
      util: typeof window.Util?.getTransitionDurationFromElement,
    }));
    assert.deepEqual(scripts, { jquery: '1.11.1', alertPlugin: 'function', util: 'function' });
    for (const file of ['/js/jquery-1.11.1.min.js', '/js/util.min.js', '/js/alert.min.js']) {
      assert.equal(scriptResponses.get(file), 200, file);
    }
    await page.evaluate(() => {
      window.closedByPlugin = false;
      // The plug-in detaches the alert before it triggers the event, so the handler sits on the alert itself.
      window.jQuery('.alert').on('closed.bs.alert', () => { window.closedByPlugin = true; });
    });
    await successAlert().locator('button.close').click();
    await successAlert().waitFor({ state: 'detached' });
    assert.equal(await page.evaluate(() => window.closedByPlugin), true);
    // The alert was a one-time message: the next listing has none.
    await page.reload();
    assert.equal(await page.locator('.alert').count(), 0);
    assert.deepEqual(await page.checkClean(), []);
  });

  test('edit: the stored values in the form, then save the changes', async () => {
    assert.ok(addedId, 'the add test ran first');
    await page.goto(baseUrl());
    await load(() => rowOf(addedId).locator('a.button-update').click());
    assert.match(page.url(), new RegExp(`action=edit&id=${addedId}$`));

    const keyInput = page.locator(`#${key}`);
    assert.equal(await keyInput.inputValue(), String(addedId));
    assert.equal(await keyInput.getAttribute('readonly'), '');
    assert.equal(await keyInput.evaluate((e) => getComputedStyle(e).backgroundColor), 'rgb(204, 204, 204)');
    assert.equal(await page.locator('#title').inputValue(), added.title);
    assert.equal(await page.locator('#author').inputValue(), added.author);
    assert.equal(await page.locator('#genre').inputValue(), added.genre);
    assert.equal(await page.locator('#available').isChecked(), true);
    assert.equal(await page.locator('#published').inputValue(), added.published);
    assert.equal(await page.locator('#pages').inputValue(), added.pages);
    assert.equal(await page.locator('#summary').inputValue(), added.summary);
    await screenshot(page, 'edit-form');

    await page.locator('#title').fill('Edited: Around the 🌍 again');
    await page.locator('#genre').selectOption('Poetry');
    await page.locator('#available').uncheck();
    await page.locator(`${object} form button[type=submit]`).click();
    await successAlert().waitFor();
    assert.equal((await alertText(successAlert())).trim(), `${settings.m_strLabelSaved}: ${keyTitle} => ${addedId}`);
    assert.deepEqual(storedRow(addedId), {
      ...added, title: 'Edited: Around the 🌍 again', genre: 'Poetry', available: '0',
      summary: added.summary.replace(/\n/g, '\r\n'),
    }, 'the unchanged fields are saved back unchanged');
    assert.equal((await listedRows(page, settings))[0][1], 'Edited: Around the 🌍 again');
  });

  test('delete: declining the confirmation posts nothing; accepting posts the row\'s form and deletes it', async () => {
    assert.ok(addedId, 'the add test ran first');
    await page.goto(baseUrl());
    const before = rowCount();
    const posts = [];
    const countPosts = (r) => { if (r.method() === 'POST') posts.push(r.url()); };
    page.on('request', countPosts);
    const declined = await answerDialog(() => rowOf(addedId).locator('button.button-delete').click(), false);
    assert.deepEqual(declined, { type: 'confirm', message: settings.m_strLabelConfirmDelete });
    await page.waitForTimeout(300);
    assert.deepEqual(posts, [], 'no request was made');
    assert.equal(new URL(page.url()).search, '');
    assert.equal(rowCount(), before);
    assert.ok(storedRow(addedId));

    await answerDialog(() => rowOf(addedId).locator('button.button-delete').click(), true);
    await successAlert().waitFor();
    page.off('request', countPosts);
    assert.equal(posts.length, 1, 'one post');
    // The answer moved on to the listing: the address names no action, so a reload deletes nothing.
    assert.equal(new URL(page.url()).search, '');
    assert.equal((await alertText(successAlert())).trim(), `${settings.m_strLabelDeleted}: ${keyTitle} => ${addedId}`);
    assert.equal(storedRow(addedId), null);
    assert.equal(rowCount(), before - 1);
    assert.equal(await rowOf(addedId).count(), 0);
    await screenshot(page, 'deleted-alert');
  });

  test('delete from a sorted second page returns to that page of that sort', async () => {
    const perPage = Number(settings.m_nRowsPerPage);
    await page.goto(`${baseUrl()}?entry=${perPage}&sort=title:asc`);
    const victim = (await listedRows(page, settings))[0][0];
    await answerDialog(() => rowOf(victim).locator('button.button-delete').click(), true);
    await successAlert().waitFor();
    const params = new URL(page.url()).searchParams;
    assert.equal(params.get('entry'), String(perPage));
    assert.match(params.get('sort'), /^title:asc$/i);
    assert.equal(params.get('action'), null);
    assert.equal(storedRow(victim), null);
    assert.equal(await page.locator(`${object} .pagination > li.active`).innerText(), '2');
    const expected = sql(`SELECT \`${key}\` FROM \`${table}\` ORDER BY title ASC, \`${key}\` ASC LIMIT ${perPage}, ${perPage}`)
      .map((r) => r[0]);
    assert.deepEqual((await listedRows(page, settings)).map((r) => r[0]), expected);
    assert.deepEqual(await page.checkClean(), []);
  });

  test('a delete address typed or followed (GET ?action=del) deletes nothing', async () => {
    const victim = sql(`SELECT MAX(\`${key}\`) FROM \`${table}\``)[0][0];
    const before = rowCount();
    await page.goto(`${baseUrl()}?action=del&id=${victim}`);
    await page.locator('.alert').first().waitFor();
    assert.ok(await page.locator('.alert.alert-danger').count() > 0, 'the refusal is told');
    assert.equal(await page.locator('.alert.alert-success').count(), 0);
    assert.equal(new URL(page.url()).searchParams.get('action'), null, 'moved on to the listing');
    assert.equal(rowCount(), before);
    assert.ok(storedRow(victim));
  });

  test('add with only the required fields: the optional date, page count and summary are stored as NULL', async () => {
    await page.goto(`${baseUrl()}?action=new`);
    const before = rowCount();
    await page.locator('#title').fill('Only the required fields');
    await page.locator('#author').fill('Anonymous');
    await page.locator('#genre').selectOption('History');
    await page.locator(`${object} form button[type=submit]`).click();
    const alert = page.locator('.alert').first();
    await alert.waitFor();
    assert.ok((await alert.getAttribute('class')).includes('alert-success'), (await alertText(alert)).trim());
    const id = Number(sql(`SELECT MAX(\`${key}\`) FROM \`${table}\``)[0][0]);
    assert.equal(rowCount(), before + 1);
    assert.deepEqual(storedRow(id), {
      title: 'Only the required fields', author: 'Anonymous', genre: 'History', available: '0', published: null,
      pages: null, summary: null,
    });
    assert.deepEqual(await page.checkClean(), []);
  });
});

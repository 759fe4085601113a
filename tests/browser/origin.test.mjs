// Only the page's own visitors change data, in Chromium. Pages of another origin (another port of 127.0.0.1, and
// another host name over plain HTTP, where the browser sends no fetch metadata) try to delete and save through
// images, a followed link, posted forms and fetch, holding the visitor's own token and keys: the table stays as
// it was. From the page itself delete and save work, and reload and Back repeat nothing.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  alertText, answerDialogs, baseUrl, foreignDir, foreignUrl, launchBrowser, listedRows, objectSelector, openPage,
  readSettings, sql, tableChecksum,
} from './lib/harness.mjs';

const settings = readSettings();
const object = objectSelector(settings);
const table = settings.m_strTable;
const key = settings.m_strPrimaryKey;
const titleField = settings.fields.find((f) => f.type === 'editbox' && f.required && f.name !== key).name;

// Both names lead to 127.0.0.1; neither is a secure context, so Chromium sends them no Sec-Fetch-* headers.
const hostRules = '--host-resolver-rules=MAP other.test 127.0.0.1, MAP tabulon.test 127.0.0.1';
const renamed = (url, host) => { const u = new URL(url); u.hostname = host; return u.toString(); };
const pairs = [
  { name: 'another port', page: () => baseUrl(), attacker: () => foreignUrl() },
  { name: 'another host name', page: () => baseUrl(), attacker: () => renamed(foreignUrl(), 'other.test') },
  { name: 'another host name, no fetch metadata', page: () => renamed(baseUrl(), 'tabulon.test'),
    attacker: () => renamed(foreignUrl(), 'other.test') },
];
const refused = 'A request from another site was refused; nothing was changed.';
const rowCount = () => Number(sql(`SELECT COUNT(*) FROM \`${table}\``)[0][0]);
const storedTitle = (id) => sql(`SELECT \`${titleField}\` FROM \`${table}\` WHERE \`${key}\` = ${id}`)[0]?.[0] ?? null;
const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

let browser;
let page;
before(async () => {
  browser = await launchBrowser(undefined, [hostRules]);
  page = await openPage(browser);
});
after(async () => browser?.close());

// What the visitor's own listing holds: the session's token and a row's key as the delete form carries them.
async function visitorSecrets(target) {
  await page.goto(target);
  const form = page.locator(`${object} table.table tr:nth-of-type(3) form`);
  return {
    id: (await listedRows(page, settings))[1][0],
    key: await form.locator('input[name=tabulon_key]').getAttribute('value'),
    token: await form.locator('input[name=tabulon_token]').getAttribute('value'),
  };
}

// The requests of every attack: a delete and a save of the row, and a new record, each with the visitor's token.
function attackForms(secrets) {
  const common = { tabulon_key: secrets.key, tabulon_token: secrets.token };
  return [
    { action: 'del', id: secrets.id, ...common },
    { action: 'save', editrecord: '1', ...common, [key]: secrets.id, [titleField]: 'Written by another site' },
    { action: 'save', tabulon_token: secrets.token, [key]: '', title: 'Planted by another site', author: 'Intruder',
      genre: 'Fiction' },
  ];
}
const query = (form) => new URLSearchParams(form).toString();

// The attacking page, written into the other origin's folder.
function attackPage(name, body) {
  writeFileSync(path.join(foreignDir(), `${name}.html`), `<!DOCTYPE html><html><body>${body}</body></html>`);
}
const hiddenInputs = (form) => Object.entries(form)
  .map(([n, v]) => `<input type="hidden" name="${escapeHtml(n)}" value="${escapeHtml(String(v))}">`).join('');

// Opens an attacking page and waits until `expected` of its requests to the page's server have ended: answered,
// or answered and then withheld from the other origin's page by the browser.
async function runAttack(attacker, name, target, expected, during = async () => {}) {
  const ended = [];
  const origin = new URL(target).origin;
  const seen = (r) => { if (r.url().startsWith(origin)) ended.push(`${r.method()} ${r.failure()?.errorText ?? 'answered'}`); };
  page.on('requestfinished', seen);
  page.on('requestfailed', seen);
  await page.goto(new URL(`${name}.html`, attacker).toString());
  await during();
  for (let i = 0; i < 100 && ended.length < expected; i++) await page.waitForTimeout(100);
  page.off('requestfinished', seen);
  page.off('requestfailed', seen);
  assert.ok(ended.length >= expected, `${name}: the page's server answered ${ended.join(', ')}`);
  return ended;
}

describe('another origin changes nothing', () => {
  for (const pair of pairs) {
    test(`from ${pair.name}: images, a link, posted forms and fetch`, async () => {
      const target = pair.page();
      const attacker = pair.attacker();
      const secrets = await visitorSecrets(target);
      const checksum = tableChecksum(table);
      const rows = rowCount();
      const forms = attackForms(secrets);

      attackPage('images', forms.map((f) => `<img src="${escapeHtml(`${target}?${query(f)}`)}">`).join(''));
      await runAttack(attacker, 'images', target, forms.length);

      attackPage('link', `<a id="go" href="${escapeHtml(`${target}?${query(forms[0])}`)}">go</a>`);
      await runAttack(attacker, 'link', target, 1, () => page.locator('#go').click());
      await page.locator('.alert').first().waitFor();

      for (const [i, form] of forms.entries()) {
        attackPage(`form-${i}`, `<form id="f" method="post" action="${escapeHtml(target)}">${hiddenInputs(form)}</form>`
          + '<script>document.getElementById("f").submit()</script>');
        await runAttack(attacker, `form-${i}`, target, 1);
        await page.waitForURL((u) => u.toString().startsWith(new URL(target).origin));
        await page.locator('.alert').first().waitFor();
        assert.equal((await alertText(page.locator('.alert').first())).trim(), refused, `form ${i}`);
      }

      attackPage('fetch', `<script>
        const forms = ${JSON.stringify(forms)};
        for (const form of forms) {
          fetch(${JSON.stringify(target)}, { method: 'POST', mode: 'no-cors', credentials: 'include',
            body: new URLSearchParams(form) });
          fetch(${JSON.stringify(target)} + '?' + new URLSearchParams(form), { mode: 'no-cors', credentials: 'include' });
        }
      </script>`);
      await runAttack(attacker, 'fetch', target, 2 * forms.length);

      assert.equal(rowCount(), rows);
      assert.equal(tableChecksum(table), checksum, 'no row changed');
      assert.ok(storedTitle(secrets.id) !== null);
    });
  }
});

describe('the page itself', () => {
  for (const pair of [pairs[0], pairs[2]]) {
    test(`on ${new URL(pair.page()).hostname}: delete works, and reload and Back do not delete again`, async () => {
      const target = pair.page();
      page.problems.length = 0;
      answerDialogs(page, true);
      await page.goto(`${target}?sort=${titleField}:asc`);
      await page.goto(target);
      const id = (await listedRows(page, settings))[2][0];
      const posts = [];
      const countPost = (r) => { if (r.method() === 'POST') posts.push(r.url()); };
      page.on('request', countPost);
      const row = page.locator(`${object} table.table tr`, { has: page.locator(`td:first-child:text-is("${id}")`) });
      await row.locator('button.button-delete').click();
      await page.locator('.alert.alert-success').waitFor();
      assert.equal(storedTitle(id), null, 'deleted');
      assert.equal(posts.length, 1);

      // The same key again, as a new row with that key would be: neither a reload nor Back deletes it.
      sql(`INSERT INTO \`${table}\` (\`${key}\`, title, author, genre) VALUES (${id}, 'Back again', 'Someone', 'Fiction')`);
      try {
        await page.reload();
        await page.locator(`${object} table.table`).waitFor();
        assert.equal(await page.locator('.alert').count(), 0, 'the alert was shown once');
        await page.goBack();
        await page.locator(`${object} table.table`).waitFor();
        assert.equal(page.url(), target, 'Back leads to the listing the delete was made on');
        await page.goBack();
        await page.locator(`${object} table.table`).waitFor();
        assert.match(page.url(), /sort=/, 'and then to the one before');
        await page.goForward();
        await page.goForward();
        await page.locator(`${object} table.table`).waitFor();
        assert.deepEqual(posts.length, 1, 'nothing was posted again');
        assert.equal(storedTitle(id), 'Back again');
      } finally {
        page.off('request', countPost);
        page.removeAllListeners('dialog');
      }
    });

    test(`on ${new URL(pair.page()).hostname}: save works, and reload and Back do not save again`, async () => {
      const target = pair.page();
      page.problems.length = 0;
      await page.goto(target);
      const id = (await listedRows(page, settings))[3][0];
      const posts = [];
      const countPost = (r) => { if (r.method() === 'POST') posts.push(r.url()); };
      page.on('request', countPost);
      const row = page.locator(`${object} table.table tr`, { has: page.locator(`td:first-child:text-is("${id}")`) });
      await Promise.all([page.waitForEvent('load'), row.locator('a.button-update').click()]);
      await page.locator(`[id="${titleField}"]`).fill('Saved from the page itself');
      await page.locator(`${object} form button[type=submit]`).click();
      await page.locator('.alert.alert-success').waitFor();
      assert.equal(storedTitle(id), 'Saved from the page itself');
      assert.equal(new URL(page.url()).searchParams.get('action'), null);

      sql(`UPDATE \`${table}\` SET \`${titleField}\` = 'Changed afterwards' WHERE \`${key}\` = ${id}`);
      try {
        await page.reload();
        await page.locator(`${object} table.table`).waitFor();
        await page.goBack();
        await page.locator(`${object} form`).first().waitFor();
        assert.match(page.url(), /action=edit/, 'Back leads to the form');
        await page.goBack();
        await page.locator(`${object} table.table`).waitFor();
        assert.equal(posts.length, 1, 'nothing was posted again');
        assert.equal(storedTitle(id), 'Changed afterwards');
      } finally {
        page.off('request', countPost);
      }
      assert.deepEqual(await page.checkClean(), []);
    });
  }
});

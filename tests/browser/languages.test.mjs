// The page in the designer's language, in Chromium: the demo's object published by pagevane.exe in every bundled
// language, as a designer who picked the language would have it (the fifteen texts filled from the same tables).
// Every visible text and accessible name of the listing, the new-record form and the page list, and of every kind
// of alert (save, delete, conflict, refusal, field check, unreachable data) is in that language, with no English
// default left; the Arabic page lays out right to left and axe finds no violation that the English page does not
// have; objects of two languages on one page are each read in their own.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  alertText, answerDialogs, baseUrl, demoSettingLines, launchBrowser, openPage, readSettings, screenshot, sql,
} from './lib/harness.mjs';

const wineRun = path.resolve(import.meta.dirname, '../../scripts/wine-run');
const pagevane = process.env.TABULON_BROWSER_PAGEVANE;
const site = process.env.TABULON_BROWSER_SITE;
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// A language's table from the designer's catalogue: id => text. An entry may go on in lines of its own, as
// adjacent C++ literals.
function table(language) {
  const file = path.resolve(import.meta.dirname, `../../model/languages/${language}.inc`);
  const literal = /L"((?:[^"\\]|\\.)*)"/g;
  const texts = {};
  for (const m of readFileSync(file, 'utf8').matchAll(/^\{L"([a-z0-9_]+)", ((?:L"(?:[^"\\]|\\.)*"\s*)+)\},$/gm)) {
    texts[m[1]] = [...m[2].matchAll(literal)].map((piece) => piece[1].replace(/\\(.)/g, '$1')).join('');
  }
  return texts;
}
const english = table('en');
// Every bundled language, English first.
const languages = ['en', ...readdirSync(path.resolve(import.meta.dirname, '../../model/languages'))
  .map((f) => f.replace(/\.inc$/, '')).filter((l) => l !== 'en').sort()];
// The demo's own field titles are the data's words, not the page's.
const fieldTitles = readSettings().fields.map((f) => f.title);
const labelSettings = {
  add_record: 'm_strLabelAddRecord', reset_search: 'm_strLabelResetSearch', search: 'm_strLabelSearch',
  cancel: 'm_strLabelCancel', save: 'm_strLabelSave', saved: 'm_strLabelSaved', delete: 'm_strLabelDelete',
  edit: 'm_strLabelEdit', previous: 'm_strLabelPrevious', next: 'm_strLabelNext', no_results: 'm_strLabelNoResults',
  deleted: 'm_strLabelDeleted', error_validate: 'm_strLabelValidationError', ok: 'm_strLabelOk',
  confirm_delete: 'm_strLabelConfirmDelete',
};

const twoLanguagePages = { 'de-en': ['de', 'en'], 'en-de': ['en', 'de'], 'ar-de': ['ar', 'de'], 'de-ar': ['de', 'ar'] };

let work;
let browser;
const published = {};
before(async () => {
  assert.ok(pagevane && site, 'run the browser tests through scripts/suites/60-browser.sh');
  work = mkdtempSync(path.join(tmpdir(), 'tabulon-languages-'));
  const demo = demoSettingLines([...Object.values(labelSettings), 'm_strLanguage', 'm_nRowsPerPage']);
  const run = (...args) => execFileSync(wineRun, [pagevane, ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
  for (const language of languages) {
    const texts = table(language);
    const settings = demo.map((line) => `${line}\n`).join('') + `m_strLanguage=${language}\nm_nRowsPerPage=2\n`
      + Object.entries(labelSettings).map(([id, name]) => `${name}=${texts[id]}\n`).join('');
    writeFileSync(path.join(work, `${language}.txt`), settings);
    run('import', path.join(work, `${language}.txt`), path.join(work, `${language}.pvd`));
    run('publish', path.join(work, `${language}.pvd`), path.join(site, `lang-${language}`), '--folders', 'js|js');
    published[language] = new URL(`lang-${language}/index.php`, baseUrl()).href;
    // Beside it the same page with a wrong password: the data cannot be reached.
    const page = path.join(site, `lang-${language}`, 'index.php');
    const wrong = readFileSync(page, 'utf8').replace(/\$tabledit->mysql_pass = '[^']*';/, "$tabledit->mysql_pass = 'wrong';");
    assert.ok(wrong.includes("mysql_pass = 'wrong';"));
    writeFileSync(path.join(site, `lang-${language}`, 'unreachable.php'), wrong);
  }
  // Two objects of two languages on one page, each pair in both orders.
  for (const [name, pair] of Object.entries(twoLanguagePages)) {
    run('import', ...pair.map((language) => path.join(work, `${language}.txt`)), path.join(work, `${name}.pvd`));
    run('publish', path.join(work, `${name}.pvd`), path.join(site, `lang-${name}`), '--folders', 'js|js');
  }
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
  for (const name of [...languages, ...Object.keys(twoLanguagePages)]) {
    if (site) rmSync(path.join(site, `lang-${name}`), { recursive: true, force: true });
  }
});

// What a visitor reads and hears on the page: its text and every accessible name and placeholder.
async function everythingShown(page) {
  return page.evaluate(() => {
    const said = [document.body.innerText];
    for (const e of document.querySelectorAll('[aria-label], [placeholder], [title]')) {
      said.push(e.getAttribute('aria-label') ?? '', e.getAttribute('placeholder') ?? '', e.getAttribute('title') ?? '');
    }
    return said.join('\n');
  });
}

// The English defaults that may not show on a page in `language`: each whole text, and each part of one that
// stands between its placeholders, where the translation differs from it.
function englishLeft(shown, language) {
  const texts = table(language);
  const left = [];
  for (const [id, text] of Object.entries(english)) {
    if (texts[id] === text) continue;
    for (const part of text.split(/\{[a-z]+\}/).map((p) => p.trim()).filter((p) => p.length > 3)) {
      // As a whole word: Spanish "Cancelar" holds no English "Cancel".
      const word = new RegExp(`(?<!\\p{L})${part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}(?!\\p{L})`, 'u');
      if (word.test(shown) && !fieldTitles.some((t) => t.includes(part))) left.push(`${id}: "${part}"`);
    }
  }
  return left;
}

async function runAxe(page) {
  await page.addScriptTag({ path: axeScript });
  const results = await page.evaluate(() => window.axe.run(document));
  return results.violations.map((v) => v.id).sort();
}

for (const language of languages.filter((l) => l !== 'en')) {
  describe(`a page in ${language}`, () => {
    test('the listing, the page list and the forms say everything in its words', async () => {
      const page = await openPage(browser);
      const texts = table(language);
      await page.goto(published[language]);
      assert.equal(await page.evaluate(() => document.documentElement.lang), language);
      const shown = [await everythingShown(page)];
      assert.ok(shown[0].includes(texts.skip_to_pages) || (await page.locator('.skip-link').count()) > 0);
      assert.equal(await page.locator('nav.nav').getAttribute('aria-label'), texts.pages);
      assert.equal(await page.locator('#search_name').getAttribute('aria-label'), texts.search_in);
      await screenshot(page, `language-${language}-listing`);
      await page.goto(`${published[language]}?action=new`);
      shown.push(await everythingShown(page));
      await screenshot(page, `language-${language}-form`);
      // A field check the server makes: a title too long for its column.
      await page.locator('#title').evaluate((e) => e.removeAttribute('maxlength'));
      await page.locator('#title').fill('x'.repeat(300));
      await page.locator('#author').fill('A. Reader');
      await page.locator('#genre').selectOption({ index: 1 });
      await Promise.all([page.waitForEvent('load'), page.locator('form button[type=submit]').click()]);
      const alert = page.locator('.alert-danger');
      await alert.waitFor();
      const said = await alert.innerText();
      assert.ok(!said.includes('the text is too long'), said);
      shown.push(await everythingShown(page));
      await screenshot(page, `language-${language}-field-check`);
      assert.deepEqual(englishLeft(shown.join('\n'), language), []);
      await page.close();
    });
  });
}

// The longest part of a text between its placeholders: what an alert made from it shows for certain.
const steadyPart = (text) => text.split(/\{[a-z]+\}/).map((p) => p.trim()).sort((a, b) => b.length - a.length)[0];

// Waits for the alert of that kind and gives its text, after the page it stands on is shown in full.
async function alertOf(page, kind) {
  const alert = page.locator(`.alert-${kind}`).first();
  await alert.waitFor();
  return (await alertText(alert)).trim();
}

const book = (title) => sql(`SELECT id FROM books WHERE title = '${title}'`).map((r) => r[0]);

for (const language of languages.filter((l) => l !== 'en')) {
  describe(`the alerts of a page in ${language}`, () => {
    test('save, conflict, refusal, delete and unreachable data say everything in its words', async () => {
      const page = await openPage(browser);
      const texts = table(language);
      const shown = [];
      const address = published[language];
      const title = `Qx ${language}`;
      sql(`DELETE FROM books WHERE title IN ('${title}', 'Qz ${language}')`);

      // Save: a new record.
      await page.goto(`${address}?action=new`);
      await page.locator('#title').fill(title);
      await page.locator('#author').fill('A. Reader');
      await page.locator('#genre').selectOption({ index: 1 });
      await page.locator('form button[type=submit]').click();
      assert.ok((await alertOf(page, 'success')).startsWith(texts.saved));
      shown.push(await everythingShown(page));
      await screenshot(page, `language-${language}-saved`);
      const [id] = book(title);
      assert.ok(id, 'the record was stored');

      // Conflict: the record changes behind the form's back while the visitor edits its title.
      await page.goto(`${address}?action=edit&id=${id}`);
      await page.locator('#title').fill(`Qy ${language}`);
      sql(`UPDATE books SET title = 'Qz ${language}', author = 'B. Writer' WHERE id = ${id}`);
      await page.locator('form button[type=submit]').click();
      const conflict = await alertOf(page, 'danger');
      for (const id of ['conflict', 'conflict_field', 'conflict_others', 'conflict_again']) {
        assert.ok(conflict.includes(steadyPart(texts[id])), `${id}: ${conflict}`);
      }
      shown.push(await everythingShown(page));
      await screenshot(page, `language-${language}-conflict`);

      // Refusal: a form whose token the session does not know.
      await page.goto(`${address}?action=edit&id=${id}`);
      await page.locator('input[name=tabulon_token]').evaluate((e) => { e.value = 'expired'; });
      await page.locator('form button[type=submit]').click();
      assert.equal(await alertOf(page, 'danger'), texts.expired);
      shown.push(await everythingShown(page));
      await screenshot(page, `language-${language}-refused`);

      // Delete, after the question in the page's words.
      await page.goto(`${address}?q=title:${encodeURIComponent(`Qz ${language}`)}`);
      const asked = answerDialogs(page, true);
      await page.locator('button.button-delete').first().click();
      assert.ok((await alertOf(page, 'success')).startsWith(texts.deleted));
      assert.deepEqual(asked.map((d) => d.message), [texts.confirm_delete]);
      assert.deepEqual(book(`Qz ${language}`), []);
      shown.push(await everythingShown(page));
      await screenshot(page, `language-${language}-deleted`);

      // The data cannot be reached: a page with a wrong password.
      await page.goto(address.replace(/index\.php$/, 'unreachable.php'));
      assert.equal(await alertOf(page, 'danger'), texts.unreachable);
      shown.push(await everythingShown(page));
      await screenshot(page, `language-${language}-unreachable`);

      assert.deepEqual(englishLeft(shown.join('\n'), language), []);
      assert.deepEqual(page.problems.filter((p) => !p.includes('unreachable.php')), []);
      await page.close();
    });
  });
}

describe('objects of two languages on one page', () => {
  test('each is read in its own language and direction', async () => {
    const page = await openPage(browser);
    const said = { en: ['en', 'ltr'], de: ['de', 'ltr'], ar: ['ar', 'rtl'] };
    for (const [name, pair] of Object.entries(twoLanguagePages)) {
      await page.goto(new URL(`lang-${name}/index.php`, baseUrl()).href);
      const read = await page.locator('main > div').evaluateAll((objects) => objects.map((o) => [
        o.closest('[lang]')?.getAttribute('lang'), getComputedStyle(o).direction]));
      assert.deepEqual(read, pair.map((language) => said[language]), name);
    }
    await screenshot(page, 'language-two-objects');
    await page.close();
  });
});

describe('a page in Arabic', () => {
  test('lays out right to left and axe finds no violation the English page lacks', async () => {
    const page = await openPage(browser);
    await page.goto(published.en);
    const englishViolations = await runAxe(page);
    await page.goto(published.ar);
    assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
    const object = page.locator('main > div').first();
    assert.equal(await object.evaluate((e) => getComputedStyle(e).direction), 'rtl');
    // The first column stands at the right, the page links run from the right.
    const cells = page.locator('table.table tr.thead th');
    const first = await cells.first().boundingBox();
    const second = await cells.nth(1).boundingBox();
    assert.ok(first.x > second.x, `the first column at ${first.x}, the second at ${second.x}`);
    const links = page.locator('.pagination > li > a, .pagination > li > span');
    if ((await links.count()) > 1) {
      assert.ok((await links.first().boundingBox()).x > (await links.nth(1).boundingBox()).x, 'the page links run right to left');
    }
    await screenshot(page, 'language-ar-listing');
    const arabicViolations = await runAxe(page);
    assert.deepEqual(arabicViolations.filter((id) => !englishViolations.includes(id)), []);
    await page.close();
  });
});

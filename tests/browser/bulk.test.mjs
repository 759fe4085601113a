// Acting on many rows and undoing, in Chromium, on a page published by pagevane.exe with bulk delete and undo
// turned on (imported settings, as a designer would set them) over a copy of the demo table: a keyboard walk
// through select-all, Delete selected and Undo; two visitors, whose undo after the other's change is refused and
// changes nothing; axe on the new controls; and the Undo button taken away when its time is up.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  alertText, answerDialogs, demoSettingLines, launchBrowser, openPage, outputDir, publishPage, readSettings, screenshot, sql,
  tableChecksum,
} from './lib/harness.mjs';

const settings = readSettings();
const demoTable = settings.m_strTable;
const key = settings.m_strPrimaryKey;
const perPage = Number(settings.m_nRowsPerPage);
const table = 'bulk_books';
const object = '#Tabulon' + settings.m_nID;
const titleField = settings.fields.find((f) => f.name === 'title');
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
// More stops than the page has: a walk that does not find its target ends here.
const MAX_STOPS = 400;

// The demo's object on the copy with the settings CHANGED, published as a page of its own in the site's FOLDER.
function publishOnCopy(folder, changed) {
  const settings = { m_strTable: table, ...changed };
  return publishPage(folder, [...demoSettingLines(Object.keys(settings)),
    ...Object.entries(settings).map(([name, value]) => `${name}=${value}`)].join('\n') + '\n');
}

let published;
let address;
let first;
let second;
before(() => {
  sql(`DROP TABLE IF EXISTS \`${table}\``);
  sql(`CREATE TABLE \`${table}\` LIKE \`${demoTable}\``);
  sql(`INSERT INTO \`${table}\` SELECT * FROM \`${demoTable}\``);
  published = publishOnCopy('bulk', { m_bBulkDelete: '1', m_nUndoSeconds: '60' });
  address = published.address;
});
after(async () => {
  await first?.close();
  await second?.close();
  published?.remove();
  sql(`DROP TABLE IF EXISTS \`${table}\``);
});

const focusIs = (page, selector, text) => page.evaluate(([sel, txt]) => {
  const e = document.activeElement;
  return !!e && e.matches(sel) && (txt === undefined || e.textContent.trim() === txt);
}, [selector, text]);

async function tabTo(page, selector, text) {
  for (let presses = 1; presses <= MAX_STOPS; presses++) {
    await page.keyboard.press('Tab');
    if (await focusIs(page, selector, text)) return presses;
  }
  throw new Error(`Tab never reached ${selector}`);
}

async function pressAndLoad(page, keyName) {
  await Promise.all([page.waitForEvent('load'), page.keyboard.press(keyName)]);
}

const grave = (violations) => violations.filter((v) => v.impact === 'critical' || v.impact === 'serious');

async function axeOn(page, name) {
  await page.addScriptTag({ path: axeScript });
  const results = await page.evaluate(() => window.axe.run(document));
  writeFileSync(path.join(outputDir(), `${name}.axe.json`), JSON.stringify(results, null, 2));
  return grave(results.violations).map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(' | ')}`);
}

describe('acting on many rows', () => {
  test('keyboard only: select the page, leave one out, Delete selected, confirm, then Undo', async () => {
    first = await launchBrowser();
    const page = await openPage(first);
    const dialogs = answerDialogs(page, true);
    const before = tableChecksum(table);
    await page.goto(address);

    await tabTo(page, `${object} input.select-page`);
    await page.keyboard.press('Space');
    const boxes = page.locator(`${object} input.select-row`);
    assert.equal(await boxes.count(), perPage);
    assert.equal(await page.locator(`${object} input.select-row:checked`).count(), perPage, 'the page box checks every row');
    // Past the column headers, the first row's box: Space leaves that row out.
    await tabTo(page, `${object} input.select-row`);
    const leftOut = await page.evaluate(() => document.activeElement.closest('tr').cells[1].textContent);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
      `Select ${settings.fields.find((f) => f.name === key).title} ${leftOut}`, 'the box is named by its row');
    await page.keyboard.press('Space');
    const pageBox = () => page.evaluate((sel) => {
      const box = document.querySelector(sel);
      return { checked: box.checked, mixed: box.indeterminate };
    }, `${object} input.select-page`);
    assert.deepEqual(await pageBox(), { checked: false, mixed: true }, 'the page box tells that some rows are checked');
    await page.keyboard.press('Space');
    assert.deepEqual(await pageBox(), { checked: true, mixed: false }, 'and that every row is');
    await page.keyboard.press('Space');
    await screenshot(page, 'bulk-selected');

    await tabTo(page, `${object} form.bulk-delete button`, 'Delete selected');
    await pressAndLoad(page, 'Enter');
    assert.deepEqual(dialogs, [{ type: 'confirm', message: `Delete the ${perPage - 1} selected records?` }]);
    const alert = page.locator(`${object} .alert-success`);
    assert.equal((await alertText(alert)).trim(), `Records deleted: ${perPage - 1}.`);
    assert.ok(await alert.evaluate((a) => a === document.activeElement), 'the focus is on the alert');
    assert.equal(sql(`SELECT COUNT(*) FROM \`${table}\``)[0][0], String(300 - (perPage - 1)));
    assert.equal(sql(`SELECT COUNT(*) FROM \`${table}\` WHERE \`${key}\` = ${leftOut}`)[0][0], '1', 'the row left out stays');
    await screenshot(page, 'bulk-deleted');

    await page.keyboard.press('Tab');
    assert.ok(await focusIs(page, `${object} .alert form.undo button`, 'Undo'), 'Undo is the alert\'s first stop');
    await pressAndLoad(page, 'Enter');
    assert.equal((await alertText(page.locator(`${object} .alert-success`))).trim(), `Undone: records put back: ${perPage - 1}.`);
    assert.equal(tableChecksum(table), before, 'every row is back as it was');
    assert.deepEqual(await page.checkClean(), []);
  });

  test('two visitors: an undo after the other visitor changed the row is refused and changes nothing', async () => {
    second = await launchBrowser();
    const pageA = await openPage(first);
    const pageB = await openPage(second);
    const id = sql(`SELECT MAX(\`${key}\`) FROM \`${table}\``)[0][0];
    const save = async (page, title) => {
      await page.goto(`${address}?action=edit&id=${id}`);
      await page.locator('#title').fill(title);
      await Promise.all([page.waitForEvent('load'), page.locator(`${object} form button[type=submit]`).first().click()]);
    };
    await save(pageA, 'Changed by the first visitor');
    const undo = pageA.locator(`${object} .alert form.undo button`);
    assert.equal(await undo.count(), 1, 'the save offers Undo');
    await save(pageB, 'Changed by the second visitor');
    const afterB = tableChecksum(table);

    await Promise.all([pageA.waitForEvent('load'), undo.click()]);
    const refused = pageA.locator(`${object} .alert-danger`);
    assert.equal((await alertText(refused)).trim(),
      `The change cannot be undone: someone has changed ${titleField.title} since; nothing was changed.`);
    await screenshot(pageA, 'bulk-undo-refused');
    assert.equal(tableChecksum(table), afterB, 'nothing changed');
    assert.equal(sql(`SELECT title FROM \`${table}\` WHERE \`${key}\` = ${id}`)[0][0], 'Changed by the second visitor');
    assert.deepEqual(await pageA.checkClean(), []);
    assert.deepEqual(await pageB.checkClean(), []);
  });

  test('axe: no critical or serious violation on the check boxes, Delete selected and the alert with Undo', async () => {
    const page = await openPage(first);
    answerDialogs(page, true);
    await page.goto(address);
    await page.locator(`${object} input.select-row`).nth(1).check();
    assert.deepEqual(await axeOn(page, 'bulk-listing'), []);
    await Promise.all([page.waitForEvent('load'), page.locator(`${object} form.bulk-delete button`).click()]);
    await page.locator(`${object} .alert form.undo`).waitFor();
    assert.deepEqual(await axeOn(page, 'bulk-alert'), []);
  });

  test('the Undo button goes when its time is up, its focus to the alert\'s close button', async () => {
    const shortUndo = publishOnCopy('undo-expiry', { m_nUndoSeconds: '5' });
    try {
      const page = await openPage(first);
      answerDialogs(page, true);
      await page.goto(shortUndo.address);
      await Promise.all([page.waitForEvent('load'), page.locator(`${object} form button.button-delete`).first().click()]);
      const undo = page.locator(`${object} .alert form.undo`);
      assert.equal(await undo.count(), 1, 'the delete offers Undo');
      await undo.locator('button').focus();
      await undo.waitFor({ state: 'detached', timeout: 30000 });
      assert.ok(await focusIs(page, `${object} .alert button.close`), 'the focus is on the alert\'s close button');
      assert.match((await alertText(page.locator(`${object} .alert-success`))).trim(), /^Deleted: /);
      await screenshot(page, 'bulk-undo-expired');
      assert.deepEqual(await page.checkClean(), []);
    } finally {
      shortUndo.remove();
    }
  });
});

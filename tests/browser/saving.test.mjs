// Saving as a visitor does, on the default (strict) MariaDB: a text area that starts with a line break and holds
// several lines, and a save with nothing changed. What the visitor did not type stays as it was stored, NULLs
// included.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { baseUrl, launchBrowser, objectSelector, openPage, readSettings, screenshot, sql } from './lib/harness.mjs';

const settings = readSettings();
const object = objectSelector(settings);
const table = settings.m_strTable;
const key = settings.m_strPrimaryKey;
const columns = settings.fields.map((f) => f.name).filter((n) => n !== key);

// One stored row, each column as the hexadecimal of its bytes, or null for NULL.
function storedRow(id) {
  const rows = sql(`SELECT ${columns.map((n) => `HEX(\`${n}\`)`).join(', ')} FROM \`${table}\` WHERE \`${key}\` = ${id}`);
  if (rows.length === 0) return null;
  return Object.fromEntries(columns.map((n, i) => [n, rows[0][i] === 'NULL' ? null : rows[0][i]]));
}
const hex = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();
const updates = () => Number(sql('SELECT n FROM saving_updates')[0][0]);

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  page = await openPage(browser);
  // Counts the update statements that reach the table, whether or not they change a value.
  sql('CREATE TABLE IF NOT EXISTS saving_updates (n INT NOT NULL); DELETE FROM saving_updates;'
    + ' INSERT INTO saving_updates VALUES (0);'
    + ` CREATE OR REPLACE TRIGGER saving_counted AFTER UPDATE ON \`${table}\` FOR EACH ROW`
    + ' UPDATE saving_updates SET n = n + 1');
});
after(async () => {
  sql('DROP TRIGGER IF EXISTS saving_counted; DROP TABLE IF EXISTS saving_updates');
  await browser?.close();
});

async function submit() {
  await page.locator(`${object} form button[type=submit]`).click();
  await page.locator('.alert').waitFor();
  const alert = page.locator('.alert');
  assert.ok(await alert.evaluate((e) => e.classList.contains('alert-success')), await alert.innerText());
}

async function openEdit(id) {
  await page.goto(`${baseUrl()}?action=edit&id=${id}`);
}

describe('saving keeps what was not typed', () => {
  test('edit a record whose text area starts with a line break: only the typed field changes', async () => {
    const area = settings.fields.find((f) => f.type === 'textarea');
    const text = settings.fields.find((f) => f.type === 'editbox' && f.name !== key && f.required);
    // A row that holds NULLs in the columns the form shows empty.
    const nullable = settings.fields.filter((f) => !f.required && ['editbox', 'date'].includes(f.type) && f.name !== key);
    const id = Number(sql(`SELECT MIN(\`${key}\`) FROM \`${table}\` WHERE `
      + nullable.map((f) => `\`${f.name}\` IS NULL`).join(' OR '))[0][0]);
    const lines = '\nfirst line\nsecond line\n\nlast line';
    sql(`UPDATE \`${table}\` SET \`${area.name}\` = '${lines.replace(/\n/g, '\\n')}' WHERE \`${key}\` = ${id}`);
    const before = storedRow(id);
    assert.ok(Object.values(before).includes(null), 'the row holds a NULL');

    await openEdit(id);
    assert.equal(await page.locator(`[id="${area.name}"]`).inputValue(), lines, 'the leading line break is shown');
    await page.locator(`[id="${text.name}"]`).fill('Typed anew');
    await screenshot(page, 'edit-leading-line-break');
    await submit();
    assert.deepEqual(storedRow(id), { ...before, [text.name]: hex('Typed anew') });
  });

  test('save without changing anything writes nothing', async () => {
    const ids = sql(`SELECT \`${key}\` FROM \`${table}\` ORDER BY \`${key}\` LIMIT 3`).map((r) => Number(r[0]));
    const counted = updates();
    for (const id of ids) {
      const before = storedRow(id);
      await openEdit(id);
      await submit();
      assert.deepEqual(storedRow(id), before, `row ${id}`);
    }
    assert.equal(updates(), counted, 'no update statement ran');
  });
});

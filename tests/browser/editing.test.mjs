// Two visitors at once and the visitor's own mistakes, in Chromium: two browsers with sessions of their own edit one
// row; a save writes only what its visitor changed, a change of the same field by the other visitor comes back as
// a conflict with the typed value kept, a wrong date comes back with the input, and Save, Cancel and a search keep
// the visitor's place in the listing.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  alertText, baseUrl, launchBrowser, listedRows, objectSelector, openPage, readSettings, screenshot, sql,
} from './lib/harness.mjs';

const settings = readSettings();
const object = objectSelector(settings);
const table = settings.m_strTable;
const key = settings.m_strPrimaryKey;
const perPage = Number(settings.m_nRowsPerPage);
const field = (type, required) => settings.fields.find((f) => f.type === type && f.name !== key
  && (required === undefined || f.required === required));
const titleField = field('editbox', true);
const otherText = settings.fields.find((f) => f.type === 'editbox' && f.required && f.name !== key
  && f.name !== titleField.name);
const dateField = field('date');

const stored = (id, name) => {
  const rows = sql(`SELECT HEX(\`${name}\`) FROM \`${table}\` WHERE \`${key}\` = ${id}`);
  return rows.length === 0 || rows[0][0] === 'NULL' ? null : Buffer.from(rows[0][0], 'hex').toString('utf8');
};

let first;
let second;
let pageA;
let pageB;
before(async () => {
  first = await launchBrowser();
  second = await launchBrowser();
  pageA = await openPage(first);
  pageB = await openPage(second);
});
after(async () => {
  await first?.close();
  await second?.close();
});

const editAddress = (id) => `${baseUrl()}?action=edit&id=${id}`;
const saveButton = (page) => page.locator(`${object} form button[type=submit]`);
const alertOf = (page) => page.locator('.alert').first();

// Saves the form of `page`; gives the alert's kind (success or danger) and text once the answer is shown.
async function save(page) {
  await saveButton(page).click();
  await alertOf(page).waitFor();
  const kind = (await alertOf(page).getAttribute('class')).includes('alert-success') ? 'success' : 'danger';
  return { kind, text: (await alertText(alertOf(page))).trim() };
}

// A row that no other test of this file touches.
let nextRow = 40;
const freshRow = () => nextRow++;

describe('two visitors edit one row', () => {
  test('different fields: both saves are kept', async () => {
    const id = freshRow();
    const before = { title: stored(id, titleField.name), other: stored(id, otherText.name) };
    await pageA.goto(editAddress(id));
    await pageB.goto(editAddress(id));
    await pageA.locator(`[id="${titleField.name}"]`).fill('Changed by A');
    await pageB.locator(`[id="${otherText.name}"]`).fill('Changed by B');
    assert.equal((await save(pageA)).kind, 'success');
    assert.equal(stored(id, titleField.name), 'Changed by A');
    const b = await save(pageB);
    assert.equal(b.kind, 'success', b.text);
    assert.deepEqual({ title: stored(id, titleField.name), other: stored(id, otherText.name) },
      { title: 'Changed by A', other: 'Changed by B' }, `before: ${JSON.stringify(before)}`);
    assert.deepEqual(await pageA.checkClean(), []);
    assert.deepEqual(await pageB.checkClean(), []);
  });

  // Both visitors open the same fresh row; A types a title, B another title and another text.
  async function bothTypeIntoOneRow() {
    const id = freshRow();
    await pageA.goto(editAddress(id));
    await pageB.goto(editAddress(id));
    await pageA.locator(`[id="${titleField.name}"]`).fill('Title by A');
    await pageB.locator(`[id="${titleField.name}"]`).fill('Title by B');
    await pageB.locator(`[id="${otherText.name}"]`).fill('Other by B');
    return id;
  }

  test('the same field: the second save is the conflict, with its input kept, and saving again keeps it', async () => {
    const id = await bothTypeIntoOneRow();
    const otherBefore = stored(id, otherText.name);
    assert.equal((await save(pageA)).kind, 'success');

    const b = await save(pageB);
    assert.equal(b.kind, 'danger');
    assert.ok(b.text.startsWith('Someone else changed this record while you edited it'), b.text);
    assert.ok(b.text.includes(titleField.title) && b.text.includes('Title by A'), `names the field and its value: ${b.text}`);
    assert.deepEqual({ title: stored(id, titleField.name), other: stored(id, otherText.name) },
      { title: 'Title by A', other: otherBefore }, 'nothing of B was written');
    assert.equal(await pageB.locator(`[id="${titleField.name}"]`).inputValue(), 'Title by B');
    assert.equal(await pageB.locator(`[id="${otherText.name}"]`).inputValue(), 'Other by B');
    await screenshot(pageB, 'edit-conflict');

    // B has now seen A's value: saving again writes B's.
    const again = await save(pageB);
    assert.equal(again.kind, 'success', again.text);
    assert.deepEqual({ title: stored(id, titleField.name), other: stored(id, otherText.name) },
      { title: 'Title by B', other: 'Other by B' });
  });

  test('after a conflict, saving again keeps the other visitor\'s change of a field this one left alone', async () => {
    const id = await bothTypeIntoOneRow();
    assert.equal((await save(pageB)).kind, 'success');

    const a = await save(pageA);
    assert.equal(a.kind, 'danger');
    assert.ok(a.text.includes(`${titleField.title} is now "Title by B"`), a.text);
    assert.ok(a.text.includes(`They also changed ${otherText.title}, which the form now shows as stored.`), a.text);
    assert.equal(await pageA.locator(`[id="${titleField.name}"]`).inputValue(), 'Title by A');
    assert.equal(await pageA.locator(`[id="${otherText.name}"]`).inputValue(), 'Other by B', 'the stored value shows');
    await screenshot(pageA, 'edit-conflict-merged');

    const again = await save(pageA);
    assert.equal(again.kind, 'success', again.text);
    assert.deepEqual({ title: stored(id, titleField.name), other: stored(id, otherText.name) },
      { title: 'Title by A', other: 'Other by B' }, 'only A\'s own field was written');
  });

  test('a row deleted while it was edited: told so, the typed values kept', async () => {
    const id = freshRow();
    await pageA.goto(editAddress(id));
    await pageA.locator(`[id="${titleField.name}"]`).fill('Typed for a gone row');
    // The row waits in a table of its own while it is gone, and comes back whatever the test finds.
    sql(`CREATE TABLE editing_gone AS SELECT * FROM \`${table}\` WHERE \`${key}\` = ${id};`
      + ` DELETE FROM \`${table}\` WHERE \`${key}\` = ${id}`);
    try {
      const a = await save(pageA);
      assert.equal(a.kind, 'danger');
      assert.match(a.text, /deleted/);
      assert.equal(await pageA.locator(`[id="${titleField.name}"]`).inputValue(), 'Typed for a gone row');
      assert.equal(sql(`SELECT COUNT(*) FROM \`${table}\` WHERE \`${key}\` = ${id}`)[0][0], '0', 'not added back');
    } finally {
      sql(`INSERT INTO \`${table}\` SELECT * FROM editing_gone; DROP TABLE editing_gone`);
    }
  });
});

describe('a failed save keeps the input', () => {
  test('a date that does not exist comes back in the form with everything typed', async () => {
    const id = freshRow();
    const before = { date: stored(id, dateField.name), title: stored(id, titleField.name) };
    await pageA.goto(editAddress(id));
    // Chromium's date picker cannot send a wrong date; a browser without one shows a text field, which can.
    await pageA.locator(`[id="${dateField.name}"]`).evaluate((input) => { input.type = 'text'; });
    for (const typo of ['2023-02-30', '12.03.2001', 'soon']) {
      await pageA.locator(`[id="${titleField.name}"]`).fill(`Typed with ${typo}`);
      await pageA.locator(`[id="${dateField.name}"]`).fill(typo);
      const answer = await save(pageA);
      assert.deepEqual(answer, { kind: 'danger', text: `${dateField.title}: this is not a valid date.` }, typo);
      assert.equal(await pageA.locator(`[id="${dateField.name}"]`).inputValue(), typo);
      assert.equal(await pageA.locator(`[id="${titleField.name}"]`).inputValue(), `Typed with ${typo}`);
      assert.deepEqual({ date: stored(id, dateField.name), title: stored(id, titleField.name) }, before,
        'nothing was written');
    }
    await screenshot(pageA, 'edit-wrong-date');
    // Mended, the same form saves.
    await pageA.locator(`[id="${dateField.name}"]`).fill('2023-02-28');
    assert.equal((await save(pageA)).kind, 'success');
    assert.deepEqual({ date: stored(id, dateField.name), title: stored(id, titleField.name) },
      { date: '2023-02-28', title: 'Typed with soon' });
    assert.deepEqual(await pageA.checkClean(), []);
  });
});

describe('the visitor keeps their place', () => {
  const place = { entry: String(2 * perPage), sort: `${titleField.name}:desc` };
  const placeOf = (url) => {
    const params = new URL(url).searchParams;
    return { entry: params.get('entry'), sort: params.get('sort')?.toLowerCase() ?? null, action: params.get('action') };
  };
  const expectedIds = () => sql(`SELECT \`${key}\` FROM \`${table}\` ORDER BY \`${titleField.name}\` DESC,
    \`${key}\` DESC LIMIT ${place.entry}, ${perPage}`).map((r) => r[0]);

  for (const way of ['save', 'cancel']) {
    test(`${way} returns to the page and the sort the visitor left`, async () => {
      await pageA.goto(`${baseUrl()}?entry=${place.entry}&sort=${place.sort}`);
      const target = (await listedRows(pageA, settings))[1][0];
      const row = pageA.locator(`${object} table.table tr`, { has: pageA.locator(`td:first-child:text-is("${target}")`) });
      await Promise.all([pageA.waitForEvent('load'), row.locator('a.button-update').click()]);
      await pageA.locator(`[id="${otherText.name}"]`).fill(`Kept place by ${way}`);
      if (way === 'save') {
        assert.equal((await save(pageA)).kind, 'success');
        assert.equal(stored(target, otherText.name), 'Kept place by save');
      } else {
        const before = stored(target, otherText.name);
        await Promise.all([pageA.waitForEvent('load'),
          pageA.locator(`${object} form button[type=button]`, { hasText: settings.m_strLabelCancel }).click()]);
        assert.equal(stored(target, otherText.name), before);
      }
      await pageA.locator(`${object} table.table`).waitFor();
      assert.deepEqual(placeOf(pageA.url()), { ...place, action: null });
      assert.equal(await pageA.locator(`${object} .pagination > li.active`).innerText(), '3');
      assert.equal(await pageA.locator(`${object} tr.thead .arrow-down`).count(), 1);
      assert.deepEqual((await listedRows(pageA, settings)).map((r) => r[0]), expectedIds());
    });
  }

  test('a search keeps the sort', async () => {
    const author = settings.fields.find((f) => f.name === otherText.name);
    await pageA.goto(`${baseUrl()}?sort=${place.sort}`);
    await pageA.locator('#search_name').selectOption({ label: author.title });
    await pageA.locator('#search_value').fill('a');
    await Promise.all([pageA.waitForEvent('load'), pageA.locator(`${object} .header form button[type=submit]`).click()]);
    const params = new URL(pageA.url()).searchParams;
    assert.equal(params.get('q'), `${otherText.name}:a`);
    assert.equal(params.get('sort')?.toLowerCase(), place.sort);
    const expected = sql(`SELECT \`${key}\` FROM \`${table}\` WHERE \`${otherText.name}\` LIKE '%a%'
      ORDER BY \`${titleField.name}\` DESC, \`${key}\` DESC LIMIT ${perPage}`).map((r) => r[0]);
    assert.ok(expected.length > 1, 'the search finds rows to sort');
    assert.deepEqual((await listedRows(pageA, settings)).map((r) => r[0]), expected);
  });
});

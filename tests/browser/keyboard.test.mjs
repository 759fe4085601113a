// The published page without a mouse, in Chromium: sort, search, page, add, save, edit, delete and close the
// alert with Tab, Shift+Tab, Enter, Space and typing only; the skip link, the focus placed on the form's first
// field and on the alert, links that act as the buttons they look like; and the focus ring on every stop Tab makes.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  alertText, baseUrl, launchBrowser, objectSelector, openPage, readSettings, rgb, screenshot, sql,
} from './lib/harness.mjs';

const settings = readSettings();
const object = objectSelector(settings);
const table = settings.m_strTable;
const key = settings.m_strPrimaryKey;
// More stops than the page has: a walk that does not find its target ends here.
const MAX_STOPS = 400;

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  page = await openPage(browser);
});
after(async () => {
  await browser?.close();
  sql(`DELETE FROM \`${table}\` WHERE title LIKE 'Typed without a mouse%'`);
});

// The focused element as a short description, and whether it matches a selector (and a text, when given).
const focused = () => page.evaluate(() => {
  const e = document.activeElement;
  return e && e !== document.body ? `${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ''} "${e.textContent.trim().slice(0, 30)}"` : 'body';
});
// `row` narrows it to the listing row whose first cell holds that key.
const focusIs = (selector, text, row) => page.evaluate(([sel, txt, key]) => {
  const e = document.activeElement;
  return !!e && e.matches(sel) && (txt === undefined || e.textContent.trim() === txt) &&
    (key === undefined || e.closest('tr')?.cells[0]?.textContent.trim() === key);
}, [selector, text, row]);

// Presses Tab (or Shift+Tab) until the focus is on `selector`; gives the number of presses.
async function tabTo(selector, { text, row, backward = false } = {}) {
  for (let presses = 1; presses <= MAX_STOPS; presses++) {
    await page.keyboard.press(backward ? 'Shift+Tab' : 'Tab');
    if (await focusIs(selector, text, row)) return presses;
  }
  throw new Error(`Tab never reached ${selector}${text ? ` "${text}"` : ''}${row ? ` in the row of ${row}` : ''}; ` +
    `the focus is on ${await focused()}`);
}

// Presses a key that loads another page, and waits for it.
async function pressAndLoad(keyName) {
  await Promise.all([page.waitForEvent('load'), page.keyboard.press(keyName)]);
}

const param = (name) => new URL(page.url()).searchParams.get(name);
const successAlert = () => page.locator('.alert.alert-success');
const storedTitle = (id) => sql(`SELECT title FROM \`${table}\` WHERE \`${key}\` = ${id}`)[0]?.[0] ?? null;
const editButton = `${object} .button-update`;
const deleteButton = `${object} .button-delete`;

let savedId;

describe('keyboard only', () => {
  test('sort: Tab to a column header, Enter', async () => {
    await page.goto(baseUrl());
    const title = settings.fields.find((f) => f.name === 'title').title;
    await tabTo(`${object} .thead a`, { text: title });
    await pressAndLoad('Enter');
    assert.equal(param('sort'), 'title:asc');
  });

  test('search: type the words, choose the column by typing its name, Tab to OK, Enter', async () => {
    await page.goto(baseUrl());
    await tabTo('#search_value');
    await page.keyboard.type('Garden');
    await page.keyboard.press('Tab');
    assert.ok(await focusIs('#search_name'), await focused());
    await page.keyboard.type(settings.fields.find((f) => f.name === 'title').title);
    assert.equal(await page.locator('#search_name').inputValue(), 'title');
    await tabTo(`${object} .header button[type=submit]`);
    await pressAndLoad('Enter');
    assert.equal(param('q'), 'title:Garden');
    assert.equal(await page.locator('#search_value').inputValue(), 'Garden');
  });

  test('page: Tab to the next page, Enter', async (t) => {
    await page.goto(baseUrl());
    const presses = await tabTo(`${object} .pagination a`, { text: settings.m_strLabelNext });
    t.diagnostic(`${presses} presses of Tab to reach "${settings.m_strLabelNext}"`);
    await pressAndLoad('Enter');
    assert.equal(param('entry'), settings.m_nRowsPerPage);
  });

  test('the first Tab reaches a skip link that jumps past the rows to the page list', async () => {
    await page.goto(baseUrl());
    await page.keyboard.press('Tab');
    assert.ok(await focusIs(`${object} .skip-link`), `the first stop is ${await focused()}`);
    assert.ok(await page.locator(`${object} .skip-link`).isVisible(), 'the skip link shows while it has focus');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
    assert.ok(await focusIs(`${object} nav a, ${object} .pagination a`), `after the jump: ${await focused()}`);
  });

  test('add: Enter on the add button opens the form', async () => {
    await page.goto(baseUrl());
    await tabTo(`${object} .header button`, { text: settings.m_strLabelAddRecord });
    await pressAndLoad('Enter');
    assert.equal(param('action'), 'new');
  });

  test('the form opens with the focus on its first field that can be changed', async () => {
    await page.goto(`${baseUrl()}?action=new`);
    // A browser applies autofocus at its next rendering after the load, which a busy machine may delay.
    await page.waitForFunction(() => document.activeElement?.id === 'title', null, { timeout: 15000 }).catch(() => {});
    assert.ok(await focusIs('#title'), `the focus is on ${await focused()}`);
  });

  test('save: each field by Tab and typing, the checkbox by Space, Shift+Tab back to Save, Enter', async () => {
    await page.goto(`${baseUrl()}?action=new`);
    await tabTo('#title');
    await page.keyboard.type('Typed without a mouse');
    // The date is a date picker: its month, day and year are typed in a row (the browser's locale is en-US).
    const typed = [['#author', 'K. Board'], ['#genre', 'Poetry'], ['#available', ' '], ['#published', '02022020'],
      ['#pages', '64'], ['#summary', 'Tab, type, Tab.']];
    // A date picker has a stop of its own after its fields (its calendar button): Tab goes on to the next field.
    for (const [field, keys] of typed) {
      assert.ok(await tabTo(field) <= 2, `${field} within two stops`);
      await page.keyboard.type(keys);
    }
    assert.equal(await page.locator('#genre').inputValue(), 'Poetry');
    assert.equal(await page.locator('#available').isChecked(), true);
    assert.equal(await page.locator('#published').inputValue(), '2020-02-02');
    await tabTo(`${object} form button[type=submit]`, { backward: true });
    await pressAndLoad('Enter');
    await successAlert().waitFor();
    savedId = Number(sql(`SELECT MAX(\`${key}\`) FROM \`${table}\``)[0][0]);
    assert.equal(storedTitle(savedId), 'Typed without a mouse');
    assert.ok((await alertText(successAlert())).includes(String(savedId)));
    await screenshot(page, 'keyboard-saved-alert');
  });

  test('after a save the focus is on the alert', async () => {
    await page.goto(`${baseUrl()}?action=new`);
    await page.locator('#title').fill('Typed without a mouse, twice');
    await page.locator('#author').fill('K. Board');
    await page.locator('#genre').selectOption('Poetry');
    await page.locator(`${object} form button[type=submit]`).focus();
    await pressAndLoad('Enter');
    await successAlert().waitFor();
    assert.ok(await page.evaluate(() => !!document.activeElement?.closest('.alert')), `the focus is on ${await focused()}`);
  });

  test('close the alert: Tab to its close button, Enter', async () => {
    // The alert of the last save is shown once; a new save brings another.
    await page.goto(`${baseUrl()}?action=new`);
    await page.locator('#title').fill('Typed without a mouse, three');
    await page.locator('#author').fill('K. Board');
    await page.locator(`${object} form button[type=submit]`).focus();
    await pressAndLoad('Enter');
    await successAlert().waitFor();
    await tabTo('.alert button.close');
    await page.keyboard.press('Enter');
    await successAlert().waitFor({ state: 'detached' });
  });

  test('edit: Tab to the row\'s Edit, Enter, change the title, Shift+Tab to Save, Enter', async () => {
    assert.ok(savedId, 'the save test ran first');
    await page.goto(baseUrl());
    await tabTo(editButton, { row: String(savedId) });
    await pressAndLoad('Enter');
    assert.equal(param('action'), 'edit');
    assert.equal(param('id'), String(savedId));
    await tabTo('#title');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('Typed without a mouse, edited');
    await tabTo(`${object} form button[type=submit]`, { backward: true });
    await pressAndLoad('Enter');
    await successAlert().waitFor();
    assert.equal(storedTitle(savedId), 'Typed without a mouse, edited');
  });

  test('Space on Edit opens the form, as on the button it looks like', async () => {
    assert.ok(savedId, 'the save test ran first');
    await page.goto(baseUrl());
    await tabTo(editButton, { row: String(savedId) });
    await pressAndLoad('Space');
    assert.equal(param('action'), 'edit');
  });

  test('delete: Tab to the row\'s Delete, Enter, confirm; then Space closes the alert', async () => {
    assert.ok(savedId, 'the save test ran first');
    await page.goto(baseUrl());
    const confirmed = new Promise((resolve) => {
      page.once('dialog', async (dialog) => {
        resolve(dialog.message());
        await dialog.accept();
      });
    });
    await tabTo(deleteButton, { row: String(savedId) });
    await pressAndLoad('Enter');
    assert.equal(await confirmed, settings.m_strLabelConfirmDelete);
    assert.equal(storedTitle(savedId), null);
    await successAlert().waitFor();
    await tabTo('.alert button.close');
    await page.keyboard.press('Space');
    await successAlert().waitFor({ state: 'detached' });
    assert.deepEqual(await page.checkClean(), []);
  });

  test('Space on Delete asks for the confirmation, as on the button it looks like', async () => {
    await page.goto(baseUrl());
    // Dismissed as it comes: the key press ends only once the page's script runs on.
    const asked = page.waitForEvent('dialog').then(async (dialog) => {
      await dialog.dismiss();
      return dialog.message();
    });
    await tabTo(deleteButton);
    await page.keyboard.press('Space');
    assert.equal(await asked, settings.m_strLabelConfirmDelete);
  });

  // Every stop Tab makes on the listing and on the form, until the focus comes round again.
  for (const [name, address] of [['listing', ''], ['new form', '?action=new']]) {
    test(`${name}: every stop of Tab shows a 2px ring in the focus colour`, async () => {
      await page.goto(`${baseUrl()}${address}`);
      const rings = [];
      for (let presses = 0; presses < MAX_STOPS; presses++) {
        await page.keyboard.press('Tab');
        const stop = await page.evaluate((sel) => {
          const e = document.activeElement;
          if (!e || !e.closest(sel)) return null;
          // The calendar button inside a date picker: the browser draws its focus, not the page.
          if (!e.matches(':focus')) return { skip: true };
          const style = getComputedStyle(e);
          return { what: `${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ''} "${e.textContent.trim().slice(0, 20)}"`,
            ring: `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}` };
        }, object);
        if (!stop) {
          if (rings.length > 0) break;
          continue;
        }
        if (!stop.skip) rings.push(stop);
      }
      assert.ok(rings.length > 3, `${rings.length} stops`);
      const wrong = rings.filter((r) => r.ring !== `solid 2px ${rgb(settings.m_crFocus)}`);
      assert.deepEqual(wrong, [], `of ${rings.length} stops`);
    });
  }
});

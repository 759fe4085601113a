// The published stylesheet in force: Chromium's computed styles of the page's parts against the object's settings.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { baseUrl, launchBrowser, objectSelector, openPage, readSettings, rgb } from './lib/harness.mjs';

const s = readSettings();
const object = objectSelector(s);
const px = (n) => `${n}px`;
// Points to pixels for the sizes 8 to 16 that the Style page offers: the size times 4/3, rounded.
const points = Number(s.m_nFontSize);
assert.ok(points >= 8 && points <= 16, 'the demo uses a font size whose pixel size is points × 4/3');
const fontPixels = px(Math.round((points * 4) / 3));
const inputHeight = px(Math.round((points * 4) / 3) + 2 * (Number(s.m_nEditorBorderWidth) + Number(s.m_nEditorPaddingV)) + 2);

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  page = await openPage(browser);
});
after(async () => browser?.close());

async function computed(selector, properties) {
  const element = page.locator(selector).first();
  await element.waitFor();
  return element.evaluate((e, names) => {
    const style = getComputedStyle(e);
    return Object.fromEntries(names.map((n) => [n, style[n]]));
  }, properties);
}

// Checks every listed property; a mismatch names the part and the property.
async function expectStyle(part, selector, expected) {
  const actual = await computed(selector, Object.keys(expected));
  assert.deepEqual(actual, expected, part);
}

const unquoted = (family) => family.replace(/"/g, '');

describe('stylesheet', () => {
  test('header cell, button, edit and delete links, rows and the active page item match the settings', async () => {
    await page.goto(baseUrl());
    await expectStyle('header cell', `${object} tr.thead th`, {
      color: rgb(s.m_crHeaderText), fontWeight: '700', fontSize: fontPixels, paddingTop: px(s.m_nCellPadding),
      borderTopColor: rgb(s.m_crBorder),
    });
    await expectStyle('header link', `${object} tr.thead a`, { color: rgb(s.m_crHeaderText) });

    const button = {
      color: rgb(s.m_crButtonText), borderTopWidth: px(s.m_nButtonBorderWidth), borderTopStyle: 'solid',
      borderTopLeftRadius: px(s.m_nButtonBorderRadius), paddingTop: px(s.m_nButtonPaddingV),
      paddingLeft: px(s.m_nButtonPaddingH), textDecorationLine: 'none', fontSize: fontPixels,
    };
    await expectStyle('button', `${object} .header button.button`, {
      ...button, backgroundColor: rgb(s.m_crButtonBackground), borderTopColor: rgb(s.m_crButtonBorder),
    });
    await expectStyle('edit link', `${object} a.button-update`, {
      ...button, backgroundColor: rgb(s.m_crButtonUpdateBackground), borderTopColor: rgb(s.m_crButtonUpdateBorder),
    });
    await expectStyle('delete button', `${object} button.button-delete`, {
      ...button, backgroundColor: rgb(s.m_crButtonDeleteBackground), borderTopColor: rgb(s.m_crButtonDeleteBorder),
    });
    const family = await computed(`${object} .header button.button`, ['fontFamily']);
    assert.equal(unquoted(family.fontFamily), s.m_strFontName);

    // The first data row is the listing table's second row, so it takes the row colour; the next the alternate.
    await expectStyle('data row', `${object} table.table tr:nth-of-type(2)`, { backgroundColor: rgb(s.m_crRow) });
    await expectStyle('alternate row', `${object} table.table tr:nth-of-type(3)`, {
      backgroundColor: rgb(s.m_crRowAlternate),
    });

    await expectStyle('active page item', `${object} .pagination > li.active > a`, {
      backgroundColor: rgb(s.m_crButtonBackground), borderTopColor: rgb(s.m_crButtonBackground),
      color: rgb(s.m_crButtonText), paddingTop: px(s.m_nButtonPaddingV), paddingLeft: px(s.m_nButtonPaddingH),
    });
    await expectStyle('page item', `${object} .pagination > li:not(.active):not(.disabled) > a`, {
      backgroundColor: rgb(s.m_crButtonText), color: rgb(s.m_crButtonBackground), borderTopColor: rgb(s.m_crBorder),
    });
    // #767676: the lightest grey with 4.5:1 on white.
    await expectStyle('disabled page item', `${object} .pagination > li.disabled > a`, {
      backgroundColor: 'rgb(255, 255, 255)', color: 'rgb(118, 118, 118)',
    });
  });

  // "#ID .table tr" and its odd rows are more specific than "#ID .thead": the header colour must still win.
  test('the header row has the header colour', async () => {
    await page.goto(baseUrl());
    await expectStyle('header row', `${object} tr.thead`, { backgroundColor: rgb(s.m_crHeader) });
  });

  test('required and optional inputs of the record form, and the focus colour', async () => {
    await page.goto(`${baseUrl()}?action=new`);
    // The form opens with the focus on its first field; the inputs are measured at rest first. The browser may give
    // the autofocus after the load, so the focus is taken away once it is there.
    await page.waitForFunction(() => document.activeElement === document.querySelector('[autofocus]'));
    await page.evaluate(() => document.activeElement?.blur());
    const editor = {
      borderTopColor: rgb(s.m_crEditorBorder), borderTopWidth: px(s.m_nEditorBorderWidth),
      borderTopLeftRadius: px(s.m_nEditorBorderRadius), color: rgb(s.m_crEditorText),
      paddingTop: px(s.m_nEditorPaddingV), paddingLeft: px(s.m_nEditorPaddingH), height: inputHeight,
    };
    const required = s.fields.find((f) => f.required && f.type === 'editbox').name;
    const optional = s.fields.find((f) => !f.required && f.type === 'date').name;
    await expectStyle('required input', `#${required}`, { ...editor, backgroundColor: rgb(s.m_crRequired) });
    await expectStyle('optional input', `#${optional}`, { ...editor, backgroundColor: rgb(s.m_crEditorBackground) });
    await expectStyle('text area', `${object} textarea`, { height: px(s.m_nTextareaHeight) });

    await page.locator(`#${optional}`).focus();
    const focused = await computed(`#${optional}`, ['borderTopColor', 'boxShadow']);
    assert.equal(focused.borderTopColor, rgb(s.m_crFocus));
    const [r, g, b] = rgb(s.m_crFocus).match(/\d+/g);
    assert.ok(focused.boxShadow.includes(`rgba(${r}, ${g}, ${b}, 0.6) 0px 0px 8px`), focused.boxShadow);
  });
});

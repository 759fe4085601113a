// Designer's texts that could break the page script, in Chromium: line breaks, U+2028 and U+2029, "</script>" in
// any case, "<!--" and every control character in the confirmation, the validation message and the field titles.
// The page is published by pagevane.exe from settings brought in through `pagevane import`, as a designer would.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { demoSettingLines, launchBrowser, openPage, publishPage, screenshot } from './lib/harness.mjs';

// Every control character but CR and LF, which have texts of their own.
const controls = Array.from({ length: 32 }, (_, c) => String.fromCharCode(c)).filter((c) => c !== '\r' && c !== '\n')
  .join('') + '\x7f\x80\x85\x9f';
const awkward = {
  lineBreaks: 'CR\rLF\nCR LF\r\nend',
  separators: 'line\u2028separator\u2029paragraph',
  scriptEnds: 'a</script>b</SCRIPT >c</ScRiPt>d',
  commentStart: '<!--<script>',
  controls: `[${controls}]`,
  quotes: "it's \\ ' \\",
};
const everything = Object.values(awkward).join(' ');
// The demo table's text columns, one required field each, each titled with one of the texts; a title with "<!--"
// would open a comment in the form, where titles are markup as written, so that text is left to the labels. The
// validation message reads a title as the form shows it: the closing tags of "</script>" and the like are dropped.
const titled = [
  ['title', awkward.lineBreaks], ['author', awkward.separators], ['genre', awkward.scriptEnds],
  ['summary', awkward.controls], ['pages', awkward.quotes],
];
const shownTitle = { [awkward.scriptEnds]: 'abcd' };
const labels = { m_strLabelConfirmDelete: everything, m_strLabelValidationError: `${everything} => ` };

// One line of a settings text: a value with a line break is written `name\=value`, with \\, \n and \r.
function settingLine(name, value) {
  if (!/[\r\n]/.test(value)) return `${name}=${value}\n`;
  return `${name}\\=${value.replace(/\\/g, '\\\\').replace(/\n/g, '\\n').replace(/\r/g, '\\r')}\n`;
}

let published;
let browser;
let page;
let address;
before(async () => {
  // The demo's object (its connection, style and labels) with these fields and labels instead.
  const demo = demoSettingLines(['m_arrFields', ...Object.keys(labels)]);
  const settings = demo.map((line) => `${line}\n`).join('')
    + settingLine('m_arrFields', 'id|No.||no|editbox|yes|10')
    + titled.map(([name, title]) => settingLine('m_arrFields', `${name}|${title}||yes|editbox|yes|`)).join('')
    + Object.entries(labels).map(([name, value]) => settingLine(name, value)).join('');
  published = publishPage('texts', settings);
  address = published.address;
  browser = await launchBrowser();
  page = await openPage(browser);
  // Notes each text the page hands to confirm() and alert(), before the dialog shows it.
  await page.addInitScript(() => {
    window.handedToDialogs = [];
    for (const name of ['confirm', 'alert']) {
      const shown = window[name];
      window[name] = (text) => {
        window.handedToDialogs.push(text);
        return shown.call(window, text);
      };
    }
  });
});
after(async () => {
  await browser?.close();
  published?.remove();
});

// Runs `action`, dismisses the dialog it opens and checks its text: the text the page script handed to the dialog
// is `expected` exactly, and the dialog shows it, with CR and CR LF as Chromium's dialogs show every line end: LF.
async function checkDialog(action, expected, what) {
  const seen = new Promise((resolve) => {
    page.once('dialog', async (dialog) => {
      const message = dialog.message();
      await dialog.dismiss();
      resolve(message);
    });
  });
  await action();
  assert.equal(await seen, expected.replace(/\r\n?/g, '\n'), `${what}: the dialog`);
  assert.equal(await page.evaluate(() => window.handedToDialogs.at(-1)), expected, `${what}: the script's text`);
}

describe('awkward texts', () => {
  test('the page functions exist, and the confirmation shows its text exactly', async () => {
    await page.goto(address);
    const kinds = await page.evaluate(() =>
      ['mysqlSearch', 'mysqlGetParameter', 'mysqlConfirmDelete', 'mysqlValidateForm'].map((name) => typeof window[name]));
    assert.deepEqual(kinds, ['function', 'function', 'function', 'function']);
    await checkDialog(() => page.locator('button.button-delete').first().click(), everything, 'the confirmation');
    assert.match(page.url(), /texts\/index\.php$/, 'the declined delete stayed on the listing');
    assert.deepEqual(await page.checkClean(), []);
  });

  test('the validation message shows its text exactly and each field title as the form does', async () => {
    await page.goto(`${address}?action=new`);
    await screenshot(page, 'awkward-texts-form');
    for (const [name, title] of titled) {
      if (shownTitle[title]) {
        assert.equal(await page.locator(`#${name}`).evaluate((e) => e.labels[0].textContent), shownTitle[title]);
      }
      await checkDialog(() => page.locator('form button[type=submit]').click(),
        labels.m_strLabelValidationError + (shownTitle[title] ?? title), `the field ${name}`);
      assert.match(page.url(), /action=new/, 'the form was not sent');
      await page.locator(`#${name}`).fill('1');
    }
    assert.deepEqual(await page.checkClean(), []);
  });
});

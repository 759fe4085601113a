// Phone cards: the demo's object published with m_bPhoneCards on. At 390 px, in Chromium, Firefox and WebKit, each
// listed row is a card whose values stand beside their titles, with the first card's Edit and Delete in view and
// nothing wider than the screen; the page list is one line of previous, "current of total" and next, and a date
// stays on one line. Right to left the card is mirrored. At 1280 px the listing is drawn exactly as without cards,
// and in Firefox the scroll box, when it scrolls, is a named region that takes the page's focus ring.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ENGINES, openEngine } from './lib/engines.mjs';
import {
  DESKTOP, demoSettingLines, launchBrowser, objectSelector, openPage, outputDir, publishPage, readSettings, rgb, screenshot,
} from './lib/harness.mjs';
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const settings = readSettings();
const object = objectSelector(settings);
const PHONE_SCREEN = { width: 390, height: 844 };

// The demo's settings with the given lines in place of its own: page name => lines. The English pages have the
// grid's other controls too: the rows' check boxes (a cell of each card without a title), the finding and export.
const others = ['m_bBulkDelete=1', 'm_bAllowExport=1', 'm_bSearchAllColumns=1', 'm_bSearchChoices=1', 'm_bSearchRanges=1',
  'm_bPageSizeChoice=1'];
const pages = {
  'cards-en': ['m_bPhoneCards=1', ...others],
  'cards-ar': ['m_bPhoneCards=1', 'm_strLanguage=ar'],
  plain: others,
};
const address = {};
const published = [];
before(() => {
  const demo = demoSettingLines([...others, 'm_bPhoneCards', 'm_strLanguage', 'm_nRowsPerPage']
    .map((setting) => setting.replace(/=.*/, '')));
  for (const [name, lines] of Object.entries(pages)) {
    published.push(publishPage(name, [...demo, 'm_nRowsPerPage=3', ...lines].map((l) => `${l}\n`).join('')));
    address[name] = published.at(-1).address;
  }
});
after(() => {
  for (const page of published) page.remove();
});

// Measures the listing in the page, as a function body for any engine: the viewport, what is wider than it, the
// first card's actions, each value of it against its title, the visible page items and the first date's lines.
const measure = `
  const o = document.querySelector(${JSON.stringify(object)});
  const rtl = getComputedStyle(o).direction === 'rtl';
  const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; };
  const textOf = (td) => { const range = document.createRange(); range.selectNodeContents(td); return range; };
  const scroll = o.querySelector('.table-scroll');
  const row = scroll.querySelector('tr:not(.thead)');
  const heads = Array.from(scroll.querySelectorAll('.thead th a')).map((a) => a.closest('th').textContent.trim());
  const values = Array.from(row.querySelectorAll('td[data-title]')).map((td, i) => {
    const cell = td.getBoundingClientRect();
    const text = textOf(td).getBoundingClientRect();
    const filled = td.textContent !== '';
    return {
      title: td.dataset.title, head: heads[i], shown: getComputedStyle(td, '::before').content,
      // The value after the title on the title's line: toward the inline end, the first line of the cell.
      beside: !filled || ((rtl ? text.right <= cell.right - 0.3 * cell.width : text.left >= cell.left + 0.3 * cell.width)
        && text.top - cell.top < 12),
    };
  });
  const items = Array.from(o.querySelectorAll('.pagination > li')).filter((li) => li.getClientRects().length > 0)
    .map((li) => ({ text: li.textContent.trim(), top: li.firstElementChild.getBoundingClientRect().top }));
  const date = scroll.querySelector('td.date:not(:empty)');
  return {
    width: innerWidth, height: innerHeight, rtl,
    pageWidth: document.documentElement.scrollWidth, boxWidth: scroll.scrollWidth, boxShown: scroll.clientWidth,
    edit: box(row.querySelector('.button-update')), remove: box(row.querySelector('.button-delete')),
    values, items, dateLines: date ? textOf(date).getClientRects().length : 0, date: date ? date.textContent : null,
    region: [scroll.getAttribute('role'), scroll.getAttribute('aria-label')],
  };`;

function checkCards(m, engine, width = PHONE_SCREEN.width) {
  assert.equal(m.width, width, `${engine}: the viewport`);
  assert.ok(m.pageWidth <= m.width && m.boxWidth <= m.boxShown, `${engine}: nothing scrolls sideways ${JSON.stringify(m)}`);
  for (const [name, r] of [['Edit', m.edit], ['Delete', m.remove]]) {
    assert.ok(r.left >= 0 && r.right <= m.width && r.top >= 0 && r.bottom <= m.height, `${engine}: ${name} at ${JSON.stringify(r)}`);
  }
  assert.ok(m.values.length > 1, `${engine}: the card's values`);
  for (const v of m.values) {
    assert.equal(v.title, v.head, `${engine}: a value cell names its column's title`);
    // Firefox gives the declared value, which takes the attribute just compared.
    assert.ok([JSON.stringify(v.title), 'attr(data-title)'].includes(v.shown), `${engine}: the title is shown: ${v.shown}`);
    assert.ok(v.beside, `${engine}: the value of ${v.title} stands beside its title`);
  }
  assert.equal(m.items.length, 3, `${engine}: previous, current of total, next: ${JSON.stringify(m.items)}`);
  assert.ok(m.items.every((i) => Math.abs(i.top - m.items[0].top) < 1), `${engine}: the page list is one line`);
  assert.ok(m.date, `${engine}: a listed date`);
  assert.equal(m.dateLines, 1, `${engine}: the date ${m.date} on one line`);
}

for (const name of ENGINES) {
  describe(`phone cards in ${name}`, () => {
    let engine;
    before(async () => {
      engine = await openEngine(name, PHONE_SCREEN);
    });
    after(async () => {
      await engine?.close();
    });

    test('at 390 px the first card has its titles and actions in view, the page list is one line', async () => {
      // The second page: both its neighbours are links.
      await engine.goto(`${address['cards-en']}?entry=3`);
      const m = await engine.evaluate(measure);
      await engine.screenshot(path.join(outputDir(), `cards-${name}-390.png`));
      checkCards(m, name);
      assert.match(m.items[1].text, /^2 of \d+$/);
      assert.deepEqual(m.region, ['region', 'Records']);
    });

    if (name === 'firefox') {
      // Firefox makes a box that scrolls a Tab stop of its own; a box that does not scroll is none.
      test('the scroll box is no Tab stop while the cards fit, and takes the page ring when it scrolls', async () => {
        await engine.goto(address['cards-en']);
        const searchButton = `${object} .header button[type=submit]`;
        await engine.focus(searchButton);
        await engine.press('Tab');
        assert.equal(await engine.evaluate('return document.activeElement.closest("th") !== null;'), true);
        await engine.evaluate(`document.querySelector(${JSON.stringify(`${object} .table`)}).style.minWidth = '2000px';`);
        await engine.focus(searchButton);
        await engine.press('Tab');
        const ring = await engine.evaluate(`const e = document.activeElement; const s = getComputedStyle(e);
          return [e.className, e.getAttribute('role'), e.getAttribute('aria-label'), s.outlineStyle, s.outlineWidth, s.outlineColor];`);
        await engine.screenshot(path.join(outputDir(), 'cards-firefox-scroll-box-focused.png'));
        assert.deepEqual(ring, ['table-scroll', 'region', 'Records', 'solid', '2px', rgb(settings.m_crFocus)]);
      });
    }
  });
}

describe('phone cards in Chromium', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser({ viewport: PHONE_SCREEN });
  });
  after(async () => browser?.close());

  async function seriousViolations(page) {
    await page.addScriptTag({ path: axeScript });
    const results = await page.evaluate(() => window.axe.run(document));
    return results.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious').map((v) => v.id);
  }

  test('right to left the card is mirrored, axe finds nothing critical or serious; cards from 320 to 599 px', async () => {
    const page = await openPage(browser);
    for (const name of ['cards-en', 'cards-ar']) {
      await page.goto(`${address[name]}?entry=3`);
      const m = await page.evaluate(new Function(measure));
      await screenshot(page, `${name}-390`);
      checkCards(m, name);
      assert.equal(m.rtl, name === 'cards-ar');
      // The actions follow the writing: Edit first, from the left or from the right.
      assert.ok(m.rtl ? m.edit.left > m.remove.left : m.edit.left < m.remove.left, name);
      assert.deepEqual(await seriousViolations(page), [], name);
    }
    // The narrowest phone and the widest screen that has cards.
    for (const width of [320, 599]) {
      await page.setViewportSize({ width, height: PHONE_SCREEN.height });
      await page.goto(`${address['cards-en']}?entry=3`);
      await screenshot(page, `cards-en-${width}`);
      checkCards(await page.evaluate(new Function(measure)), `cards-en at ${width} px`, width);
    }
    assert.deepEqual(await page.checkClean(), []);
    await page.close();
  });

  test('at 1280 px the listing is drawn as without cards', async () => {
    const desktop = await launchBrowser(DESKTOP);
    try {
      const page = await openPage(desktop);
      const shots = [];
      for (const name of ['plain', 'cards-en']) {
        await page.goto(`${address[name]}?entry=3`);
        shots.push(await page.locator(object).screenshot({ path: path.join(outputDir(), `${name}-1280.png`) }));
      }
      assert.ok(shots[0].equals(shots[1]), 'the two listings differ at 1280 px');
      assert.deepEqual(await page.checkClean(), []);
    } finally {
      await desktop.close();
    }
  });
});

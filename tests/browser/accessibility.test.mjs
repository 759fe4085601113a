// The published page as every visitor meets it: axe-core on the listing, both forms, an alert and a search
// without a result, on a desktop window and on a phone; and on the phone the page's width and its targets.
// axe's reports are kept beside the screenshots.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { colourPairs } from '../../scripts/contrast.mjs';
import {
  DESKTOP, PHONE, baseUrl, launchBrowser, objectSelector, openPage, outputDir, readSettings, screenshot, sql,
} from './lib/harness.mjs';

const settings = readSettings();
const object = objectSelector(settings);
const table = settings.m_strTable;
const key = settings.m_strPrimaryKey;
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// What the stylesheet, the settings and the published page's head answer for; the rest of axe's findings are
// about the markup the runtime writes.
const PAGE_AND_STYLE_RULES = ['color-contrast', 'document-title', 'html-has-lang', 'html-lang-valid', 'meta-viewport',
  'meta-viewport-large', 'target-size'];

const savedTitle = 'Accessibility check';
const states = [
  { name: 'listing', open: (page) => page.goto(baseUrl()) },
  { name: 'new-form', open: (page) => page.goto(`${baseUrl()}?action=new`) },
  {
    name: 'edit-form',
    open: (page) => page.goto(`${baseUrl()}?action=edit&id=${sql(`SELECT MIN(\`${key}\`) FROM \`${table}\``)[0][0]}`),
  },
  {
    // The alert of a save: it is shown once, on the listing the form returns to.
    name: 'alert',
    open: async (page) => {
      await page.goto(`${baseUrl()}?action=new`);
      await page.locator('#title').fill(savedTitle);
      await page.locator('#author').fill('A. Reader');
      await page.locator('#genre').selectOption('History');
      await Promise.all([page.waitForEvent('load'), page.locator(`${object} form button[type=submit]`).click()]);
      await page.locator('.alert').waitFor();
    },
  },
  {
    name: 'no-result',
    open: async (page) => {
      await page.goto(`${baseUrl()}?q=title:${encodeURIComponent('no book is called this')}`);
      assert.ok((await page.locator(object).innerText()).includes(settings.m_strLabelNoResults));
    },
  },
];

// axe's full report into the output folder; gives its violations.
async function runAxe(page, name) {
  await page.addScriptTag({ path: axeScript });
  const results = await page.evaluate(() => window.axe.run(document));
  writeFileSync(path.join(outputDir(), `${name}.axe.json`), JSON.stringify(results, null, 2));
  return results.violations;
}

const grave = (violations) => violations.filter((v) => v.impact === 'critical' || v.impact === 'serious');
const describeViolations = (violations) =>
  violations.map((v) => `${v.id} (${v.impact}, ${v.nodes.length}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(' | ')}`)
    .join('\n');

// The page's width beyond the screen's, in CSS pixels. A phone's browser zooms out to show a wide page whole,
// which widens innerWidth with it: the screen is the width the page was laid out for.
const overflow = (page) => page.evaluate(() => document.documentElement.scrollWidth - window.screen.width);
// The innermost elements that reach past the screen's right edge, for the message.
const pastTheEdge = (page) => page.evaluate(() => Array.from(document.querySelectorAll('body *'))
  .filter((e) => e.getBoundingClientRect().right > window.screen.width + 0.5 &&
    !Array.from(e.children).some((c) => c.getBoundingClientRect().right > window.screen.width + 0.5))
  .slice(0, 5).map((e) => `${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ''}${e.className ? `.${e.className}` : ''} ` +
    `to ${Math.round(e.getBoundingClientRect().right)}`).join(', '));
async function assertNoWiderThanTheScreen(page) {
  assert.equal(await overflow(page), 0, `past the screen: ${await pastTheEdge(page)}`);
}

// Every visible control a finger may hit that is smaller than 24 x 24 CSS pixels.
const smallTargets = (page) => page.$$eval(
  `${page.objectSelector} :is(a[href], button, input:not([type=hidden]), select, textarea, [role=button])`, (els) =>
    els.filter((e) => {
      const style = getComputedStyle(e);
      // The skip link is clipped to nothing until it has focus.
      return style.visibility !== 'hidden' && style.clip !== 'rect(0px, 0px, 0px, 0px)' && e.getClientRects().length > 0;
    }).map((e) => ({ what: `${e.tagName.toLowerCase()} "${(e.textContent || e.id || e.name).trim()}"`, rect: e.getBoundingClientRect() }))
      .filter(({ rect }) => rect.width < 24 || rect.height < 24)
      .map(({ what, rect }) => `${what} ${rect.width.toFixed(1)}x${rect.height.toFixed(1)}`));


test('every colour pair of the published style keeps its WCAG AA contrast', (t) => {
  const pairs = colourPairs(settings);
  for (const p of pairs) t.diagnostic(`${p.ratio.toFixed(2)}:1 ${p.what}`);
  assert.deepEqual(pairs.filter((p) => !p.passes).map((p) => `${p.what}: ${p.ratio.toFixed(2)}:1`), []);
});

for (const [screenName, screen] of [['1280x800', DESKTOP], ['390x844', PHONE]]) {
  describe(`at ${screenName}`, () => {
    let browser;
    let page;
    before(async () => {
      browser = await launchBrowser(screen);
      page = await openPage(browser);
      page.objectSelector = object;
    });
    after(async () => {
      await browser?.close();
      sql(`DELETE FROM \`${table}\` WHERE title = '${savedTitle}'`);
    });

    for (const state of states) {
      test(`${state.name}: axe`, async (t) => {
        await state.open(page);
        await screenshot(page, `a11y-${state.name}-${screenName}`);
        const violations = await runAxe(page, `a11y-${state.name}-${screenName}`);
        t.diagnostic(`axe: ${violations.length} rules violated on ${violations.reduce((n, v) => n + v.nodes.length, 0)} nodes, ` +
          `${grave(violations).length} of them critical or serious`);
        await t.test('no critical or serious violation from the colours, the stylesheet or the page head', () => {
          const own = grave(violations.filter((v) => PAGE_AND_STYLE_RULES.includes(v.id)));
          assert.equal(own.length, 0, describeViolations(own));
        });
        await t.test('0 critical and 0 serious violations', () => {
          assert.equal(grave(violations).length, 0, describeViolations(grave(violations)));
        });
        assert.deepEqual(await page.checkClean(), []);
      });

      if (screen !== PHONE) continue;
      test(`${state.name}: the page is no wider than the phone`, async () => {
        await state.open(page);
        await assertNoWiderThanTheScreen(page);
      });
      test(`${state.name}: no target smaller than 24x24`, async () => {
        await state.open(page);
        assert.deepEqual(await smallTargets(page), []);
      });
    }

    if (screen !== PHONE) return;
    test('the listing table scrolls inside its own box, the page stays', async () => {
      await page.goto(baseUrl());
      await assertScrollsInItsBox(page);
    });
  });
}

async function assertScrollsInItsBox(page) {
  const box = page.locator(`${object} .table-scroll`);
  assert.equal(await box.count(), 1, 'one scrolling box');
  assert.equal(await box.locator('table.table').count(), 1, 'the listing inside it');
  const sizes = await box.evaluate((b) => ({ scroll: b.scrollWidth, client: b.clientWidth }));
  assert.ok(sizes.scroll > sizes.client, `the table is wider than its box (${sizes.scroll} > ${sizes.client})`);
  await assertNoWiderThanTheScreen(page);
  await box.evaluate((b) => { b.scrollLeft = b.scrollWidth; });
  assert.ok(await box.evaluate((b) => b.scrollLeft) > 0, 'the box scrolls');
  assert.equal(await page.evaluate(() => window.scrollX), 0, 'the page does not');
}

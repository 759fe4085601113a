// What every browser test shares: Debian's Chromium through playwright-core, the published page's address,
// the settings it was published with, the database behind it, and screenshots kept with the test output.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the browser tests through scripts/suites/60-browser.sh`);
  return value;
}

export const baseUrl = () => required('TABULON_BROWSER_URL');
// A second web server on another port, serving the folder TABULON_BROWSER_FOREIGN_DIR: pages of another origin.
export const foreignUrl = () => required('TABULON_BROWSER_FOREIGN_URL');
export const foreignDir = () => required('TABULON_BROWSER_FOREIGN_DIR');
export const outputDir = () => required('TABULON_BROWSER_OUTPUT');

// The demo's settings text as its lines, without those of the settings NAMES (written `name=value` or, with a line
// break in the value, `name\=value`), for a page of the demo's object with settings of its own.
export function demoSettingLines(names = []) {
  return readFileSync(required('TABULON_BROWSER_SETTINGS'), 'utf8').split('\n')
    .filter((line) => line !== '' && !names.some((name) => line.startsWith(`${name}=`) || line.startsWith(`${name}\\=`)));
}

// The settings as `pagevane settings` printed them from the published document: name=value lines (defaults
// included), m_arrFields once per field.
export function readSettings() {
  const settings = { fields: [] };
  for (const line of readFileSync(required('TABULON_BROWSER_SETTINGS'), 'utf8').split(/\r?\n/)) {
    if (!line || line.startsWith('#')) continue;
    const eq = line.indexOf('=');
    const name = line.slice(0, eq);
    const value = line.slice(eq + 1);
    if (name === 'm_arrFields') {
      const [field, title, description, req, type, listview, extra] = value.split('|');
      settings.fields.push({ name: field, title, description, required: req === 'yes', type,
        listview: listview === 'yes', extra });
    } else {
      settings[name] = value;
    }
  }
  return settings;
}

// '#2F4858' as Chromium's computed value 'rgb(47, 72, 88)'.
export function rgb(hex) {
  const n = parseInt(hex.slice(1), 16);
  return `rgb(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255})`;
}

// Runs SQL on the page's database as the MariaDB client prints it (-N -B: tab-separated rows, no header).
export function sql(statement) {
  const out = execFileSync(required('TABULON_BROWSER_MARIADB'),
    ['client', required('TABULON_BROWSER_DB_DIR'), '--default-character-set=utf8mb4', '-N', '-B',
      required('TABULON_BROWSER_DATABASE'), '-e', statement], { encoding: 'utf8' });
  return out.split('\n').filter((l) => l !== '').map((l) => l.split('\t'));
}

// The screens the page is tried on: a desktop window and a phone, whose browser honours the viewport tag.
export const DESKTOP = { viewport: { width: 1280, height: 800 } };
export const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

// One browser per test file, with a fresh profile that is removed when it closes. Playwright takes the profile
// folder itself (as --user-data-dir) through a persistent context. `screen` is DESKTOP, PHONE or the like;
// `extraArgs` go to Chromium as they are (host name rules, for one).
export async function launchBrowser(screen = { viewport: { width: 1280, height: 900 } }, extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'tabulon-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', ...extraArgs];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.TABULON_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Date pickers lay out their fields by the locale: one for every machine.
    locale: 'en-US',
    args,
    ...screen,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The table's checksum as the database computes it over every row: any change to any row changes it.
export function tableChecksum(table) {
  return sql(`CHECKSUM TABLE \`${table}\` EXTENDED`)[0][1];
}

// Answers every dialog the page opens from now on with accept or dismiss; gives the list of the dialogs seen
// (type and message), which grows as they come.
export function answerDialogs(page, accept) {
  const seen = [];
  page.removeAllListeners('dialog');
  page.on('dialog', async (dialog) => {
    seen.push({ type: dialog.type(), message: dialog.message() });
    await (accept ? dialog.accept() : dialog.dismiss());
  });
  return seen;
}

// A page whose problems fail the test: script errors, failed requests, PHP notices in the markup.
export async function openPage(browser) {
  const page = await browser.context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`script error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  page.problems = problems;
  page.checkClean = async () => {
    const text = await page.locator('body').innerText();
    for (const word of ['Warning:', 'Notice:', 'Deprecated:', 'Fatal error', 'Uncaught']) {
      if (text.includes(word)) problems.push(`PHP reported "${word}" in the page`);
    }
    return problems;
  };
  return page;
}

export async function screenshot(page, name) {
  mkdirSync(outputDir(), { recursive: true });
  const file = path.join(outputDir(), `${name}.png`);
  await page.screenshot({ path: file, fullPage: true });
  return file;
}

// The object's element in the page: "Tabulon" and the object's id replace "$ID$".
export const objectSelector = (settings) => `#Tabulon${settings.m_nID}`;

// The columns the listing shows: the table's columns in the table's own order, only those configured as shown
// in the list.
export function listedColumns(settings) {
  const shown = settings.fields.filter((f) => f.listview);
  return sql(`SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()
    AND TABLE_NAME = '${settings.m_strTable}' ORDER BY ORDINAL_POSITION`).map((r) => r[0])
    .filter((c) => shown.some((f) => f.name === c));
}

// A listed column in SQL as the listing shows it: a check box's value as the page's Yes or No (English here).
export function shownColumn(settings, column) {
  const field = settings.fields.find((f) => f.name === column);
  const name = `\`${column}\``;
  return field?.type === 'checkbox' ? `IF(${name} IS NULL, NULL, IF(${name} <> 0, 'Yes', 'No'))` : name;
}

// The listing's data rows as arrays of cell texts (the value cells only, without the two action cells).
export async function listedRows(page, settings) {
  return page.$$eval(`${objectSelector(settings)} table.table tr:not(.thead)`, (rows) =>
    rows.map((r) => Array.from(r.querySelectorAll('td')).slice(0, -2).map((td) => td.textContent)));
}

// The text of an alert without its close button's ×.
export async function alertText(locator) {
  return locator.evaluate((el) => {
    const copy = el.cloneNode(true);
    copy.querySelectorAll('button, script').forEach((b) => b.remove());
    return copy.textContent;
  });
}

// A page of its own in the site's folder FOLDER, published by pagevane.exe from the settings text given (brought in
// through `pagevane import`); remove() takes it and its document away again.
export function publishPage(folder, settingsText) {
  const pagevane = required('TABULON_BROWSER_PAGEVANE');
  const site = required('TABULON_BROWSER_SITE');
  const wineRun = path.resolve(import.meta.dirname, '../../../scripts/wine-run');
  const work = mkdtempSync(path.join(tmpdir(), `tabulon-${folder}-`));
  writeFileSync(path.join(work, 'settings.txt'), settingsText);
  const run = (...args) => execFileSync(wineRun, [pagevane, ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
  run('import', path.join(work, 'settings.txt'), path.join(work, 'page.pvd'));
  run('publish', path.join(work, 'page.pvd'), path.join(site, folder), '--folders', 'js|js');
  return {
    address: new URL(`${folder}/index.php`, baseUrl()).href,
    remove() {
      rmSync(work, { recursive: true, force: true });
      rmSync(path.join(site, folder), { recursive: true, force: true });
    },
  };
}

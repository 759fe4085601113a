// The three browser engines the typing tests run in, behind one small interface: Debian's Chromium through
// playwright-core, Debian's Firefox ESR through puppeteer-core (WebDriver BiDi) and WebKitGTK's MiniBrowser through
// its WebKitWebDriver and selenium-webdriver, under an X server of its own. Nothing is downloaded.
//
// An engine gives: goto(url) (resolves once the page has loaded), focus(selector), type(text) (key by key into the
// focused control), press(key) ('Enter', 'Tab', 'ArrowDown', 'ArrowUp', 'Escape'), click(selector), evaluate(source) (a function body's text, run in
// the page, its return value back), waitFor(source) (until such a body returns true), screenshot(file) (the
// viewport, as PNG) and close(). It opens with a viewport of `screen` (width and height), 1280 × 900 by default.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';
import { launchBrowser } from './harness.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

// Long enough for a loaded 2-core machine; the waits end as soon as their condition holds.
const PATIENCE = 30000;

const DEFAULT_SCREEN = { width: 1280, height: 900 };

// Starts an X server on a display it picks itself; resolves to { display, stop() }.
function startX(screen) {
  return new Promise((resolve, reject) => {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${screen.width}x${screen.height}x24`, '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let number = '';
    let errors = '';
    server.stderr.on('data', (d) => { errors += d; });
    server.stdio[3].on('data', (d) => {
      number += d;
      if (number.includes('\n')) resolve({ display: `:${number.trim()}`, stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it named its display: ${errors}`)));
  });
}

function waitForProcess(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) resolve();
    else child.once('exit', resolve);
  });
}

// Waits until WebKitWebDriver answers on its port.
async function driverReady(port, child) {
  for (;;) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended with ${child.exitCode}`);
    try {
      const answer = await fetch(`http://127.0.0.1:${port}/status`);
      if (answer.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => { setTimeout(resolve, 100); });
  }
}

async function chromiumEngine(screen = DEFAULT_SCREEN) {
  const browser = await launchBrowser({ viewport: screen });
  const page = await browser.context.newPage();
  return {
    name: 'chromium',
    goto: (url) => page.goto(url),
    focus: (selector) => page.locator(selector).focus(),
    type: (text) => page.keyboard.type(text),
    press: (key) => page.keyboard.press(key),
    click: (selector) => page.locator(selector).click(),
    evaluate: (source) => page.evaluate(new Function(source)),
    waitFor: (source) => page.waitForFunction(new Function(source), null, { timeout: PATIENCE }),
    screenshot: (file) => page.screenshot({ path: file }),
    close: () => browser.close(),
  };
}

async function firefoxEngine(screen = DEFAULT_SCREEN) {
  const profile = mkdtempSync(path.join(tmpdir(), 'tabulon-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.TABULON_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    // The date field's parts follow the locale: one for every machine.
    extraPrefsFirefox: { 'intl.locale.requested': 'en-US', 'intl.regional_prefs.use_os_locales': false },
  });
  const page = await browser.newPage();
  await page.setViewport(screen);
  return {
    name: 'firefox',
    goto: (url) => page.goto(url),
    focus: (selector) => page.focus(selector),
    type: (text) => page.keyboard.type(text),
    press: (key) => page.keyboard.press(key),
    click: (selector) => page.click(selector),
    evaluate: (source) => page.evaluate(new Function(source)),
    waitFor: (source) => page.waitForFunction(new Function(source), { timeout: PATIENCE }),
    screenshot: (file) => page.screenshot({ path: file }),
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Without a screen, the window keeps its own size on a larger X screen; given one, the X screen is the viewport's
// size and the browser fills it whole.
async function webkitEngine(screen) {
  const x = await startX(screen ?? { width: 1280, height: 1024 });
  const port = Number(process.env.TABULON_BROWSER_WEBKIT_PORT);
  const driverProcess = spawn(process.env.TABULON_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`],
    { stdio: 'ignore', env: { ...process.env, DISPLAY: x.display } });
  let driver;
  try {
    await driverReady(port, driverProcess);
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {
        binary: process.env.TABULON_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
        args: screen ? ['--automation', '--full-screen'] : ['--automation'],
      },
    }).build();
    await driver.manage().setTimeouts({ script: PATIENCE, pageLoad: PATIENCE });
    // Without a window manager the full screen takes effect only once the window is given the screen's size.
    if (screen) await driver.manage().window().setRect({ x: 0, y: 0, width: screen.width, height: screen.height });
  } catch (e) {
    driverProcess.kill();
    x.stop();
    throw e;
  }
  // Keys go to the window that has the X server's focus; MiniBrowser's is the only window.
  const focusWindow = () => new Promise((resolve) => {
    const tool = spawn('xdotool', ['search', '--sync', '--onlyvisible', '--class', 'MiniBrowser', 'windowfocus', '--sync'],
      { stdio: 'ignore', env: { ...process.env, DISPLAY: x.display } });
    tool.on('exit', resolve);
  });
  await focusWindow();
  const keys = { Enter: Key.ENTER, Tab: Key.TAB, ArrowDown: Key.ARROW_DOWN, ArrowUp: Key.ARROW_UP, Escape: Key.ESCAPE };
  return {
    name: 'webkit',
    // The driver may answer before the new document is the one scripts run in.
    async goto(url) {
      await driver.get(url);
      await driver.wait(() => driver.executeScript(`return document.readyState === 'complete' && location.href === ${
        JSON.stringify(url)};`).catch(() => false), PATIENCE);
    },
    focus: (selector) => driver.executeScript(`document.querySelector(${JSON.stringify(selector)}).focus();`),
    type: (text) => driver.switchTo().activeElement().then((el) => el.sendKeys(...text)),
    press: (key) => driver.switchTo().activeElement().then((el) => el.sendKeys(keys[key])),
    click: (selector) => driver.findElement(By.css(selector)).click(),
    evaluate: (source) => driver.executeScript(source),
    waitFor: (source) => driver.wait(() => driver.executeScript(source), PATIENCE),
    screenshot: async (file) => writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64')),
    async close() {
      try {
        await driver.quit();
      } finally {
        driverProcess.kill();
        await waitForProcess(driverProcess);
        x.stop();
      }
    },
  };
}

export function openEngine(name, screen) {
  return { chromium: chromiumEngine, firefox: firefoxEngine, webkit: webkitEngine }[name](screen);
}

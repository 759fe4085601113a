// Load client of the reliability tests: visitors, each with its own session, list, search, sort, page, open the
// record form and save new and edited records on the published page, and check every answer on the way.
// A save's result is followed to the listing that shows its alert; every save attempt goes into a journal that
// check-table.php compares with the table afterwards. Besides their own rows the visitors edit one field each of
// a few hot rows that all of them share (a journal per field: no save reported saved may be overwritten by a save
// from a form shown before it), and an intruder sends what must change nothing: requests of another origin, a
// delete by GET, a post without the token, a body over post_max_size and one of 100,000 names. A linker works on the
// pages over the tables that refer to the contacts (a link table with a composite key and foreign keys, and its
// teams), where the database refuses links to missing teams, links made twice and the delete of a team in use.
//
//   node load.mjs --url URL --visitors N --seconds S --journal FILE [--password-file F] [--seed-rows N]
//                 [--outage-at S --outage-for S --db-stop CMD --db-start CMD]   stop MariaDB during the run
//                 [--cross-pool]   one visitor until a save and its redirect were served by different masters
//
// Prints the figures and the problems found; exits 1 when there was any problem.
import http from 'node:http';
import fs from 'node:fs';
import { exec } from 'node:child_process';

const options = parseArguments(process.argv.slice(2));
const base = new URL(options.url);
const visitorCount = Number(options.visitors || 32);
const seconds = Number(options.seconds || 60);
const seedRows = Number(options['seed-rows'] || 240);
const password = options['password-file'] ? fs.readFileSync(options['password-file'], 'utf8').trim() : '';
const elementStart = '<div id="Tabulon1">';
const phpErrorPattern = /(Fatal error|Parse error|Warning:|Notice:|Deprecated:|Stack trace|Uncaught|on line \d+|\.php:\d+)/;
// Tokens of this run, so that rows of an earlier run on the same table never look like this run's.
const runId = Math.random().toString(36).slice(2, 6);
// A change answers with a move to the listing that replaces the post in the history.
const redirectPattern = /^<script>window\.location\.replace\('([^']*)'\)<\/script>/;
const unreachable = 'The data cannot be reached at the moment. Please try again later.';
// A listing the database would not read says so in words.
const unreadable = 'The records of this page cannot be read at the moment.';
// What the database itself says goes to the server's log only: no answer may show it.
const databaseText = /MySQL Error|SQLSTATE|You have an error in your SQL|foreign key constraint fails|Duplicate entry '|doesn't have a default value|Unknown column|is not updatable|CONSTRAINT `|cannot be null/;
// Rows the visitors share (each edits one field of them), and rows only the intruder aims at: no one's own.
const hotRows = [1, 2, 3];
const hotFields = [['name', 'Name'], ['email', 'E-mail'], ['city', 'City'], ['notes', 'Notes']];
const intruderRows = [4, 5];
const hotJournal = [];
const intrusions = {};
let phpStartupWarnings = 0;

const problems = [];
const latencies = [];
const counts = {};
const journal = [];
const newIds = new Set();
const outage = { stopBegin: Infinity, stopEnd: Infinity, startBegin: Infinity, startEnd: Infinity };
const outageSeen = { connectionErrors: 0, queryErrors: 0, normalPages: 0, pagesAfterRestart: 0 };
const connectionErrorTexts = new Set();
let crossPoolSaves = 0;

function parseArguments(args) {
  const result = {};
  for (let i = 0; i < args.length; i++) {
    if (!args[i].startsWith('--')) throw new Error(`unexpected argument ${args[i]}`);
    const name = args[i].slice(2);
    if (name === 'cross-pool') result[name] = true;
    else result[name] = args[++i];
  }
  return result;
}

function problem(text) {
  if (problems.length < 1000) problems.push(text);
}

function count(name) {
  counts[name] = (counts[name] || 0) + 1;
}

const now = () => performance.now();

// One visitor's browser: its own connection and its own session cookie.
class Browser {
  constructor() {
    this.agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
    this.cookie = '';
  }

  // `form` is an object of fields or a body already encoded; `extra` are further headers.
  request(method, path, form, extra = {}, timeout = 30000) {
    const body = form ? (typeof form === 'string' ? form : new URLSearchParams(form).toString()) : null;
    const headers = { 'User-Agent': 'tabulon-load', ...extra };
    if (this.cookie) headers.Cookie = this.cookie;
    if (body !== null) {
      headers['Content-Type'] = 'application/x-www-form-urlencoded';
      headers['Content-Length'] = Buffer.byteLength(body);
    }
    const started = now();
    return new Promise((resolve) => {
      const req = http.request({ host: base.hostname, port: base.port, method, path, headers, agent: this.agent,
        timeout }, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => {
          const set = res.headers['set-cookie'];
          if (set) {
            for (const c of set) {
              const m = /^PHPSESSID=([^;]*)/.exec(c);
              if (m) this.cookie = `PHPSESSID=${m[1]}`;
            }
          }
          const ended = now();
          latencies.push(ended - started);
          resolve({ status: res.statusCode, text: Buffer.concat(chunks).toString('utf8'), started, ended,
            servedBy: res.headers['x-served-by'] || '' });
        });
        res.on('error', (e) => resolve({ status: 0, text: String(e), started, ended: now(), servedBy: '' }));
      });
      req.on('timeout', () => req.destroy(new Error(`timed out after ${timeout / 1000} s`)));
      req.on('error', (e) => resolve({ status: 0, text: String(e), started, ended: now(), servedBy: '' }));
      if (body !== null) req.write(body);
      req.end();
    });
  }

  close() {
    this.agent.destroy();
  }
}

// The object's output: the text after its element's opening tag.
function objectText(text) {
  const at = text.indexOf(elementStart);
  return at < 0 ? null : text.slice(at + elementStart.length);
}

// A page that overlaps the time MariaDB was not fully up may report a database error.
function duringOutage(r) {
  return r.ended >= outage.stopBegin && r.started < outage.startEnd;
}
function wholeOutage(r) {
  return r.started > outage.stopEnd && r.ended < outage.startBegin;
}

// Sorts an answer into 'page', 'redirect' (a save's script) or 'connection-error', or reports it and returns null.
function classify(r, what) {
  count(`status ${r.status}`);
  if (r.status !== 200) {
    problem(`${what}: HTTP status ${r.status}: ${r.text.slice(0, 200)}`);
    return null;
  }
  if (phpErrorPattern.test(r.text)) {
    problem(`${what}: PHP error text: ${r.text.match(phpErrorPattern)[0]} in ${excerpt(r.text, r.text.search(phpErrorPattern))}`);
    return null;
  }
  if (databaseText.test(r.text)) {
    problem(`${what}: the database's own text: ${excerpt(r.text, r.text.search(databaseText))}`);
    return null;
  }
  if (password && r.text.includes(password)) {
    problem(`${what}: the database password is in the page`);
    return null;
  }
  const body = objectText(r.text);
  if (body === null) {
    problem(`${what}: the object's element is missing: ${r.text.slice(0, 200)}`);
    return null;
  }
  let kind;
  if (redirectPattern.test(body.trim())) kind = 'redirect';
  else if (body.includes(unreachable) && !body.includes('<div class="header">') && !body.includes('<form')) {
    kind = 'connection-error';
  } else if (r.text.trimEnd().endsWith('</html>')) kind = 'page';
  else {
    problem(`${what}: a partial page: ...${r.text.slice(-200)}`);
    return null;
  }
  if (duringOutage(r)) {
    if (kind === 'connection-error') outageSeen.connectionErrors++;
    else if (body.includes(unreadable) || /nothing was saved\.|nothing was deleted\./.test(body)) outageSeen.queryErrors++;
    else outageSeen.normalPages++;
  }
  if (r.started > outage.startEnd && kind !== 'connection-error') outageSeen.pagesAfterRestart++;
  if (!r.text.trimEnd().endsWith('</html>')) {
    problem(`${what}: the host page was cut off after the object: ...${r.text.slice(-200)}`);
    return null;
  }
  if (kind === 'connection-error') {
    if (connectionErrorTexts.size < 5) connectionErrorTexts.add(unreachable);
    if (!duringOutage(r)) problem(`${what}: connection error while the database was up: ${body.trim().slice(0, 200)}`);
  } else if (wholeOutage(r)) {
    problem(`${what}: a page other than the connection error while the database was stopped: ${body.slice(0, 200)}`);
  }
  const redirect = kind === 'redirect' ? unescapeScript(redirectPattern.exec(body.trim())[1]) : null;
  return { kind, body, redirect };
}

function unescapeScript(text) {
  return text.replace(/\\x3C/g, '<').replace(/\\'/g, "'").replace(/\\\\/g, '\\');
}

function htmlText(text) {
  return text.replace(/&quot;/g, '"').replace(/&#0?39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>')
    .replace(/&amp;/g, '&');
}

// The record form as a browser would post it untouched: every control's value, the hidden fields included.
function formValues(body) {
  const start = body.indexOf('<form method="post"');
  if (start < 0) return null;
  const form = body.slice(start, body.indexOf('</form>', start));
  const values = {};
  for (const m of form.matchAll(/<input type="(hidden|text)" name="([^"]*)"(?: id="[^"]*")?(?: placeholder="[^"]*")? value="([^"]*)"/g)) {
    values[htmlText(m[2])] = htmlText(m[3]);
  }
  for (const m of form.matchAll(/<input type="checkbox" name="([^"]*)" value="1" id="[^"]*" (checked)?/g)) {
    if (m[2]) values[htmlText(m[1])] = '1';
  }
  for (const m of form.matchAll(/<textarea name="([^"]*)"[^>]*>([\s\S]*?)<\/textarea>/g)) {
    values[htmlText(m[1])] = htmlText(m[2].replace(/^\n/, '')).replace(/\r?\n/g, '\r\n');
  }
  for (const m of form.matchAll(/<select name="([^"]*)"[^>]*>([\s\S]*?)<\/select>/g)) {
    const selected = /<option value="([^"]*)" selected>/.exec(m[2]) || /<option value="([^"]*)"/.exec(m[2]);
    values[htmlText(m[1])] = selected ? htmlText(selected[1]) : '';
  }
  return values.tabulon_token ? values : null;
}

function excerpt(text, at) {
  return JSON.stringify(text.slice(Math.max(0, at - 80), at + 120));
}

// The alerts above the view: each { type: 'saved' | 'save-failed' | 'query-error' | 'other', text }.
function alertsOf(body) {
  const ends = [body.indexOf('<div class="header">'), body.indexOf('<form method="post"')].filter((i) => i >= 0);
  const head = body.slice(0, ends.length ? Math.min(...ends) : body.length);
  const alerts = [];
  const pattern = /<div class="alert (alert-success|alert-danger) alert-dismissible fade show" role="alert">(.*?)<button type="button" class="close"/gs;
  for (const m of head.matchAll(pattern)) {
    let type = 'other';
    if (m[1] === 'alert-success' && m[2].startsWith('Saved: ID => ')) type = 'saved';
    else if (m[1] === 'alert-danger' && m[2] === unreadable) type = 'query-error';
    else if (m[1] === 'alert-danger' && /nothing was saved\.$/.test(m[2])) type = 'save-failed';
    alerts.push({ type, text: m[2] });
  }
  return alerts;
}

const cities = ['Oslo', 'Zürich', 'Köln', 'Porto', "L'Aquila", 'Turku'];
const kinds = ['friend', 'client', 'supplier'];
const pick = (list) => list[Math.floor(Math.random() * list.length)];

class Visitor {
  constructor(number) {
    this.number = number;
    this.browser = new Browser();
    this.serial = 0;
    this.pending = null;
    // Rows this visitor may edit: its share of the seeded rows and the rows it added.
    this.own = [];
    for (let id = 1; id <= seedRows; id++) {
      if (id % visitorCount === number % visitorCount && !hotRows.includes(id) && !intruderRows.includes(id)) this.own.push(id);
    }
  }

  values() {
    const token = `${runId}v${this.number}-${++this.serial}`;
    const day = String(1 + Math.floor(Math.random() * 28)).padStart(2, '0');
    const form = {
      name: `${token} O'Brien "Q" \\ ü€😀 <b>x</b> 50% a_b`,
      email: `${token}@example.org`,
      city: pick(cities),
      kind: pick(kinds),
      born: `19${10 + Math.floor(Math.random() * 89)}-0${1 + Math.floor(Math.random() * 9)}-${day}`,
      notes: `Notes of ${token}\r\nsecond line with <script>x()</script> & 'quotes'`,
    };
    if (Math.random() < 0.5) form.active = '1';
    return { token, form };
  }

  async listing(path, what) {
    count(what);
    const r = await this.browser.request('GET', path);
    const page = classify(r, what);
    if (!page || page.kind === 'connection-error') return page;
    if (page.kind !== 'page' || !page.body.includes('<table class="table">')) {
      problem(`${what}: not a listing: ${page.body.slice(0, 200)}`);
      return null;
    }
    this.checkAlerts(page.body, what, r);
    page.servedBy = r.servedBy;
    page.inOutage = duringOutage(r);
    return page;
  }

  // Only the listing after this visitor's own save may show an alert, and it shows that save's result once.
  checkAlerts(body, what, r) {
    const alerts = alertsOf(body);
    const results = alerts.filter((a) => a.type === 'saved' || a.type === 'save-failed');
    for (const a of alerts) {
      if (a.type === 'other') problem(`${what}: an unexpected alert: ${a.text}`);
      if (a.type === 'query-error' && !duringOutage(r)) problem(`${what}: a database error: ${a.text}`);
    }
    if (!this.pending) {
      if (results.length) problem(`${what}: visitor ${this.number} saw an alert it did not cause: ${results[0].text}`);
      return;
    }
    const save = this.pending;
    this.pending = null;
    if (results.length !== 1) {
      problem(`${what}: visitor ${this.number} saw ${results.length} result alerts for its save of ${save.token}`);
      save.outcome = 'unknown';
      return;
    }
    if (results[0].type === 'save-failed') {
      save.outcome = 'failed';
      save.error = results[0].text;
      if (!duringOutage(r) && !save.inOutage) problem(`${what}: the save of ${save.token} failed: ${results[0].text}`);
      return;
    }
    const id = Number(results[0].text.slice('Saved: ID => '.length));
    if (save.hot) {
      // The row is checked by the per-field journal.
    } else if (save.isNew) {
      if (!(id > seedRows) || newIds.has(id)) problem(`${what}: the new record ${save.token} got the key ${id}, seen before`);
      newIds.add(id);
      save.id = id;
      this.own.push(id);
    } else if (id !== save.id) {
      problem(`${what}: the saved alert of ${save.token} names ${id}, not ${save.id}`);
    }
    save.outcome = 'saved';
  }

  // Opens the record form as a browser does; gives its values (hidden fields included), or null.
  async openForm(path, what, id) {
    count(what);
    const f = await this.browser.request('GET', path);
    const page = classify(f, what);
    if (!page || page.kind !== 'page') return { values: null, r: f };
    const values = formValues(page.body);
    if (!values && !duringOutage(f)) problem(`${what}: no record form: ${page.body.slice(0, 200)}`);
    if (values && id !== '' && values.id !== id) problem(`${what}: record ${id} is not in the form (${values.id})`);
    return { values, r: f };
  }

  // A save's answer: the move to the listing, followed to the alert it shows, or the form again with its alert.
  async answer(save, r, what) {
    save.inOutage = duringOutage(r);
    // Posted while the server was being stopped.
    save.inFlight = r.started <= outage.stopEnd && r.ended >= outage.stopBegin;
    const answer = classify(r, what);
    if (!answer) return;
    if (answer.kind === 'connection-error') {
      save.outcome = 'failed';
      save.error = unreachable;
      return;
    }
    if (answer.kind === 'page') {
      // The form again: the save did not happen, and the alert says why.
      const alerts = alertsOf(answer.body);
      save.outcome = alerts.length && answer.body.includes('<form method="post"') ? 'failed' : 'unknown';
      save.error = alerts.map((a) => a.text).join(' | ');
      // The database went away during the COMMIT: the page says that it cannot tell, which is the truth.
      if (save.outcome === 'unknown' && /may or may not have been stored/.test(save.error)) {
        count(`${what}: outcome unknown, the connection lost during the commit`);
        return;
      }
      if (save.outcome === 'unknown') problem(`${what}: neither a move to the listing nor the form: ${answer.body.slice(0, 200)}`);
      return;
    }
    this.pending = save;
    const shown = await this.listing(answer.redirect, 'listing after save');
    if (shown && shown.servedBy && r.servedBy && shown.servedBy !== r.servedBy && save.outcome === 'saved') crossPoolSaves++;
    // A pending result that a failed listing did not show waits for the next listing.
  }

  async save(isNew) {
    const { token, form } = this.values();
    const id = isNew ? '' : String(pick(this.own));
    const opened = await this.openForm(`${base.pathname}?entry=0&sort=:&q=&action=${isNew ? 'new' : `edit&id=${id}`}`,
      isNew ? 'open new form' : 'open edit form', id);
    // Without the form there is no token: a visitor would try later.
    if (!opened.values) return;
    const post = { ...opened.values, ...form };
    if (!form.active) delete post.active;
    const save = { visitor: this.number, token, isNew, id: isNew ? null : Number(id), form, outcome: 'unknown' };
    journal.push(save);
    const what = isNew ? 'save new' : 'save edit';
    count(what);
    const r = await this.browser.request('POST', base.pathname, post);
    await this.answer(save, r, what);
    if (save.outcome === 'failed' && !save.inOutage && !save.inFlight && save.error !== unreachable) {
      problem(`${what}: the save of ${token} failed: ${save.error}`);
    }
  }

  // One field of a shared row: the field is this visitor's, the row is shared with every visitor.
  async hotEdit() {
    const row = pick(hotRows);
    const [field, title] = hotFields[this.number % hotFields.length];
    const token = `${runId}h${this.number}-${++this.serial}`;
    const value = field === 'email' ? `${token}@hot.example.org` : `${token} ${field}`;
    const opened = await this.openForm(`${base.pathname}?action=edit&id=${row}`, 'open hot form', String(row));
    if (!opened.values) return;
    const entry = { visitor: this.number, row, field, value, token, outcome: 'unknown', formEnded: opened.r.ended };
    hotJournal.push(entry);
    count('save hot field');
    const r = await this.browser.request('POST', base.pathname, { ...opened.values, [field]: value });
    entry.postStarted = r.started;
    entry.postEnded = r.ended;
    const save = { token, outcome: 'unknown', hot: true };
    await this.answer(save, r, 'save hot field');
    entry.outcome = save.outcome;
    entry.error = save.error;
    if (save.outcome !== 'failed') return;
    if (save.error.startsWith('Someone else changed this record while you edited it')) {
      entry.outcome = 'conflict';
      count('hot conflict');
      // Only a field this visitor changed can be in conflict.
      const named = hotFields.filter(([, t]) => save.error.includes(`${t} is now`)).map(([, t]) => t);
      if (named.length !== 1 || named[0] !== title) problem(`save hot field: a conflict on ${named.join(', ')}, not ${title}: ${save.error}`);
    } else if (!save.inOutage && save.error !== unreachable) {
      problem(`save hot field: the save of ${token} failed: ${save.error}`);
    }
  }

  async step() {
    // A save whose listing did not come is followed up, as a user reloads the page.
    if (this.pending) return this.listing(base.pathname, 'listing after save');
    const roll = Math.random();
    const entry = 10 * Math.floor(Math.random() * (seedRows / 10));
    if (roll < 0.2) await this.listing(base.pathname, 'list');
    else if (roll < 0.35) await this.listing(`${base.pathname}?entry=${entry}`, 'page');
    else if (roll < 0.5) {
      const q = Math.random() < 0.5 ? `name:Seed ${1 + Math.floor(Math.random() * seedRows)}` : `city:${pick(cities)}`;
      await this.listing(`${base.pathname}?q=${encodeURIComponent(q)}`, 'search');
    } else if (roll < 0.6) {
      const sort = `${pick(['name', 'city', 'email', 'kind', 'active'])}:${pick(['asc', 'desc'])}`;
      const page = await this.listing(`${base.pathname}?entry=${entry}&sort=${sort}`, 'sort');
      const arrow = sort.endsWith('asc') ? 'arrow-up' : 'arrow-down';
      const hasRows = page && page.kind === 'page' && page.body.includes('<tr><td>');
      if (hasRows && !page.body.includes(`class="${arrow}"`)) problem(`sort ${sort}: no ${arrow}`);
    } else if (roll < 0.65) await this.findOwn();
    else if (roll < 0.78) await this.save(true);
    else if (roll < 0.88) await this.save(false);
    else await this.hotEdit();
  }

  // A search for a record this visitor added finds exactly that record.
  async findOwn() {
    const mine = journal.filter((s) => s.visitor === this.number && s.isNew && s.outcome === 'saved');
    if (!mine.length) return this.listing(base.pathname, 'list');
    const last = mine[mine.length - 1];
    const edited = journal.some((s) => s.visitor === this.number && !s.isNew && s.id === last.id);
    const page = await this.listing(`${base.pathname}?q=${encodeURIComponent(`email:${last.token}@`)}`, 'search own');
    // While MariaDB stops, a listing may report a database error in place of its rows.
    if (page && page.kind === 'page' && !edited && !page.inOutage) {
      const rows = page.body.match(/<tr><td>(\d+)<\/td>/g) || [];
      if (rows.length !== 1 || rows[0] !== `<tr><td>${last.id}</td>`) {
        problem(`search own: the search for ${last.token} found ${rows.join(' ') || 'nothing'}`);
      }
    }
  }

  async run(deadline) {
    while (now() < deadline) await this.step();
    // A result still pending is shown by one more listing.
    for (let i = 0; i < 3 && this.pending; i++) await this.listing(base.pathname, 'final listing');
    this.browser.close();
  }
}

// One visitor saves until a save and the listing after it were answered by different PHP-FPM masters, and
// checks that the alert shows there exactly once and is gone from the listing after.
async function crossPool() {
  const v = new Visitor(0);
  for (let attempt = 0; attempt < 20 && crossPoolSaves === 0; attempt++) {
    const { token, form } = v.values();
    const opened = await v.openForm(`${base.pathname}?action=new`, 'cross-pool form', '');
    if (!opened.values) break;
    const save = { visitor: 0, token, isNew: true, id: null, form, outcome: 'unknown' };
    journal.push(save);
    const post = { ...opened.values, ...form };
    if (!form.active) delete post.active;
    const r = await v.browser.request('POST', base.pathname, post);
    const answer = classify(r, 'cross-pool save');
    if (!answer || answer.kind !== 'redirect') {
      problem('cross-pool save: no redirect');
      break;
    }
    v.pending = save;
    const l = await v.browser.request('GET', base.pathname);
    const page = classify(l, 'cross-pool listing');
    if (!page) break;
    v.checkAlerts(page.body, 'cross-pool listing', l);
    const again = await v.browser.request('GET', base.pathname);
    const second = classify(again, 'cross-pool second listing');
    if (second) v.checkAlerts(second.body, 'cross-pool second listing', again);
    if (!r.servedBy || !l.servedBy) {
      problem('cross-pool: the answers do not say which master served them (X-Served-By)');
      break;
    }
    if (r.servedBy !== l.servedBy && save.outcome === 'saved') crossPoolSaves++;
  }
  v.browser.close();
  if (crossPoolSaves === 0) problem('cross-pool: no save and its redirect were served by different masters');
}

// Requests that must change nothing, sent over and over while the visitors work, each with this session's real
// token and the key of a row no visitor owns: the answer is the move to the listing, which shows the refusal.
async function intruder(deadline) {
  const v = new Visitor(-1);
  const own = `${base.protocol}//${base.host}`;
  const refused = 'A request from another site was refused; nothing was changed.';
  const expired = 'This form has expired or did not come from this page; nothing was changed. Please try again.';
  const tooLarge = 'The form is larger than this server takes; nothing was saved.';
  const tooMany = 'The form has more fields than this server takes; nothing was saved.';
  const otherPort = `${base.protocol}//${base.hostname}:${Number(base.port) + 1000}`;
  const attacks = [
    { name: 'delete from another host', kind: 'del', headers: { Origin: 'http://other.test' }, alert: refused },
    { name: 'save from another port', kind: 'edit', headers: { Origin: otherPort }, alert: refused },
    { name: 'new record from another port', kind: 'new', headers: { Origin: otherPort }, alert: refused },
    { name: 'delete with Referer of another host', kind: 'del', headers: { Referer: 'http://other.test/page.html' },
      alert: refused },
    { name: 'save marked same-site', kind: 'edit', headers: { 'Sec-Fetch-Site': 'same-site', Origin: own }, alert: refused },
    { name: 'delete marked cross-site', kind: 'del', headers: { 'Sec-Fetch-Site': 'cross-site' }, alert: refused },
    { name: 'delete by GET', kind: 'get-del', headers: {}, alert: refused },
    { name: 'delete without the token', kind: 'del', headers: { Origin: own }, noToken: true, alert: expired },
    { name: 'save over post_max_size', kind: 'large', headers: { Origin: own }, alert: tooLarge },
    { name: 'save with 100,000 names', kind: 'names', headers: { Origin: own }, alert: tooMany },
  ];
  // The alerts of refusals whose listing failed, newest first and each once, as the session keeps them.
  const waiting = [];
  let round = 0;
  // Every attack at least once, however short the run.
  while (now() < deadline || round < attacks.length) {
    const attack = attacks[round++ % attacks.length];
    const row = intruderRows[round % intruderRows.length];
    const opened = await v.openForm(`${base.pathname}?action=edit&id=${row}`, 'intruder form', String(row));
    if (!opened.values) continue;
    const form = { ...opened.values, name: `${runId} intruder`, email: `${runId}-intruder@example.org` };
    if (attack.noToken) delete form.tabulon_token;
    let method = 'POST';
    let path = base.pathname;
    let body;
    if (attack.kind === 'del') {
      body = { action: 'del', tabulon_key: form.tabulon_key, ...(form.tabulon_token ? { tabulon_token: form.tabulon_token } : {}) };
    } else if (attack.kind === 'get-del') {
      method = 'GET';
      path = `${base.pathname}?${new URLSearchParams({ action: 'del', id: String(row), tabulon_key: form.tabulon_key,
        tabulon_token: form.tabulon_token })}`;
    } else if (attack.kind === 'new') {
      body = { ...form, id: '' };
      delete body.editrecord;
      delete body.tabulon_key;
      delete body.tabulon_shown;
    } else if (attack.kind === 'large') {
      body = `${new URLSearchParams(form)}&notes=${'x'.repeat(2 * 1024 * 1024 + 1024)}`;
    } else if (attack.kind === 'names') {
      const names = [];
      for (let i = 0; i < 100000; i++) names.push(`n${i}=1`);
      body = `${new URLSearchParams(form)}&${names.join('&')}`;
    } else {
      body = form;
    }
    count(`intruder: ${attack.name}`);
    // PHP answers a body over post_max_size only once the web server has handed it all over, which takes seconds.
    const big = attack.kind === 'large' || attack.kind === 'names';
    const r = await v.browser.request(method, path, body, attack.headers, big ? 120000 : 30000);
    if (big) count(`intruder: ${attack.name}: answered in ${Math.ceil((r.ended - r.started) / 1000)} s or less`);
    // The web server itself refuses a body over its limit, which the site sets to PHP's post_max_size.
    if (attack.kind === 'large' && r.status === 413) {
      count('status 413');
      intrusions[`${attack.name} (refused by the web server, 413)`] = (intrusions[`${attack.name} (refused by the web server, 413)`] || 0) + 1;
      continue;
    }
    // PHP itself warns at start-up about a body it does not parse whole, before the page runs; shown (as this
    // site shows every message), the warning is output before the headers, so the session cannot start either.
    const warning = /^\s*(PHP )?Warning: +(PHP Request Startup|Unknown): (POST Content-Length of \d+ bytes exceeds the limit of \d+ bytes|Input variables exceeded \d+)[^\n]*\n(\s*Warning: session_start\(\): Session cannot be started after headers have already been sent[^\n]*\n)?/;
    let sessionLost = false;
    if (warning.test(r.text)) {
      phpStartupWarnings++;
      sessionLost = warning.exec(r.text)[4] !== undefined;
      r.text = r.text.replace(warning, '');
    }
    const answer = classify(r, `intruder: ${attack.name}`);
    if (!answer || answer.kind === 'connection-error') continue;
    if (answer.kind !== 'redirect') {
      problem(`intruder: ${attack.name}: no move to the listing: ${answer.body.slice(0, 200)}`);
      continue;
    }
    const l = await v.browser.request('GET', answer.redirect);
    const page = classify(l, `intruder: listing after ${attack.name}`);
    // A listing that could not read the database leaves the refusal's alert waiting in the session, before the
    // alerts that come after it.
    const earlier = waiting.filter((a) => a !== attack.alert);
    if (!page || page.kind !== 'page') {
      waiting.splice(0, waiting.length, attack.alert, ...earlier);
      continue;
    }
    const alerts = alertsOf(page.body).map((a) => a.text);
    const shown = alerts.length - 1 === earlier.length && alerts.slice(1).every((a, i) => a === earlier[i])
      ? alerts.slice(0, 1) : alerts;
    waiting.length = 0;
    // Without its session the refusal's alert is lost; an alert that shows then is an earlier one that a listing
    // could not show while the database was down.
    if (sessionLost && !alerts.includes(attack.alert)) {
      intrusions[`${attack.name} (alert lost with the session)`] = (intrusions[`${attack.name} (alert lost with the session)`] || 0) + 1;
    } else if (shown.length !== 1 || shown[0] !== attack.alert) {
      problem(`intruder: ${attack.name}: the listing shows ${JSON.stringify(alerts)}, not the refusal`);
    } else {
      intrusions[attack.name] = (intrusions[attack.name] || 0) + 1;
    }
  }
  v.browser.close();
}

// Pages over the tables that refer to the contacts: memberships, a link table of two ids with a composite key and a
// foreign key to each parent (contacts and teams), and the teams. A linker lists them, adds links (some to a team
// that does not exist, some twice) and deletes teams that links refer to: each refusal must come in words, with no
// text of the database.
const linksPath = '/links.php';
const teamsPath = '/teams.php';
const missingTeam = 'Team: there is no record of "teams" with this value; nothing was saved.';
const takenLink = 'Contact, Team: these values together are already taken by another record.';
const referredTeam = 'This record cannot be deleted while records of "memberships" refer to it; nothing was deleted.';
const linked = {};

async function linker(deadline) {
  const v = new Visitor(-2);
  const seen = (name) => { linked[name] = (linked[name] || 0) + 1; };
  let round = 0;
  while (now() < deadline || round < 5) {
    const step = round++ % 5;
    if (step === 0 || step === 1) {
      const query = step === 0 ? `?sort=${pick(['contact_id', 'team_id', 'role'])}:${pick(['asc', 'desc'])}`
        : `?q=${encodeURIComponent(`role:${pick(['member', 'lead', 'guest'])}`)}&entry=${10 * Math.floor(Math.random() * 4)}`;
      const r = await v.browser.request('GET', `${linksPath}${query}`);
      const page = classify(r, 'links listing');
      if (page && page.kind === 'page') {
        if (!page.body.includes('<table class="table">')) problem(`links listing: not a listing: ${page.body.slice(0, 200)}`);
        else seen('listings');
      }
      continue;
    }
    if (step === 4) {
      // A team that links refer to cannot go.
      const l = await v.browser.request('GET', teamsPath);
      const listing = classify(l, 'teams listing');
      if (!listing || listing.kind !== 'page') continue;
      const token = /name="tabulon_token" value="([0-9a-f]+)"/.exec(listing.body);
      if (!token) {
        problem(`teams listing: no delete form: ${listing.body.slice(0, 200)}`);
        continue;
      }
      const team = String(1 + Math.floor(Math.random() * 5));
      const r = await v.browser.request('POST', teamsPath, { action: 'del', tabulon_key: Buffer.from(team).toString('base64url'),
        tabulon_token: token[1] });
      const answer = classify(r, 'delete of a team');
      if (!answer || answer.kind !== 'redirect') {
        if (answer && answer.kind !== 'connection-error') problem(`delete of a team: no move to the listing: ${answer.body.slice(0, 200)}`);
        continue;
      }
      const after = await v.browser.request('GET', answer.redirect);
      const shown = classify(after, 'teams listing after a delete');
      if (!shown || shown.kind !== 'page') continue;
      const alerts = alertsOf(shown.body).map((a) => a.text);
      if (alerts.length !== 1 || alerts[0] !== referredTeam) problem(`delete of team ${team}: the listing shows ${JSON.stringify(alerts)}`);
      else seen('teams kept as referred');
      continue;
    }
    // A link of a contact no visitor saves to a team that exists (new, or one already there) or that does not.
    const f = await v.browser.request('GET', `${linksPath}?action=new`);
    const form = classify(f, 'new link form');
    if (!form || form.kind !== 'page') continue;
    const token = /name="tabulon_token" value="([0-9a-f]+)"/.exec(form.body);
    if (!token) {
      if (!duringOutage(f)) problem(`new link form: no form: ${form.body.slice(0, 200)}`);
      continue;
    }
    const toMissing = step === 3;
    const link = { action: 'save', tabulon_token: token[1], contact_id: String(pick(hotRows.concat(intruderRows))),
      team_id: toMissing ? '99' : String(1 + Math.floor(Math.random() * 5)), role: pick(['member', 'lead', 'guest']) };
    const r = await v.browser.request('POST', linksPath, link);
    const answer = classify(r, toMissing ? 'link to a missing team' : 'new link');
    if (!answer || answer.kind === 'connection-error') continue;
    if (answer.kind === 'redirect') {
      if (toMissing) problem(`link to team 99: stored: ${answer.redirect}`);
      else seen('links added');
      await v.browser.request('GET', answer.redirect);
      continue;
    }
    const alerts = alertsOf(answer.body).map((a) => a.text);
    const expected = toMissing ? [missingTeam] : [takenLink];
    if (alerts.length !== 1 || alerts[0] !== expected[0] || !answer.body.includes(`value="${link.team_id}"`)) {
      if (!duringOutage(r)) problem(`${toMissing ? 'link to a missing team' : 'new link'}: ${JSON.stringify(alerts)}`);
    } else {
      seen(toMissing ? 'links to a missing team refused' : 'links already there refused');
    }
  }
  v.browser.close();
}

// A save reported saved may be overwritten only by a save whose form showed it: a save of the same field from a
// form read before the first was posted, posted after the first was answered, must be a conflict.
function lostUpdates() {
  let lost = 0;
  const saved = hotJournal.filter((e) => e.outcome === 'saved');
  for (const a of saved) {
    for (const b of saved) {
      if (a === b || a.row !== b.row || a.field !== b.field) continue;
      if (b.formEnded < a.postStarted && b.postStarted > a.postEnded) {
        lost++;
        problem(`lost update: ${a.token} (row ${a.row}, ${a.field}) was overwritten by ${b.token} from a stale form`);
      }
    }
  }
  return lost;
}

function run(command) {
  return new Promise((resolve) => exec(command, (error, stdout, stderr) => {
    if (error) problem(`${command}: ${stderr || error.message}`);
    resolve();
  }));
}

async function scheduleOutage(start) {
  const at = Number(options['outage-at']);
  const length = Number(options['outage-for']);
  await new Promise((r) => setTimeout(r, Math.max(0, start + at * 1000 - now())));
  outage.stopBegin = now();
  await run(options['db-stop']);
  outage.stopEnd = now();
  await new Promise((r) => setTimeout(r, length * 1000));
  outage.startBegin = now();
  await run(options['db-start']);
  outage.startEnd = now();
}

function percentile(sorted, p) {
  if (!sorted.length) return 0;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function main() {
  const start = now();
  if (options['cross-pool']) {
    await crossPool();
  } else {
    const deadline = start + seconds * 1000;
    const tasks = [];
    if (options['outage-at'] !== undefined) tasks.push(scheduleOutage(start));
    for (let n = 0; n < visitorCount; n++) tasks.push(new Visitor(n).run(deadline));
    tasks.push(intruder(deadline));
    tasks.push(linker(deadline));
    await Promise.all(tasks);
  }
  const elapsed = (now() - start) / 1000;
  const sorted = latencies.slice().sort((a, b) => a - b);
  const saves = { saved: 0, failed: 0, unknown: 0 };
  for (const s of journal) saves[s.outcome]++;
  const hot = { saved: 0, conflict: 0, failed: 0, unknown: 0 };
  for (const e of hotJournal) hot[e.outcome]++;
  hot.lostUpdates = lostUpdates();
  const figures = {
    requests: latencies.length,
    seconds: Number(elapsed.toFixed(1)),
    requestsPerSecond: Number((latencies.length / elapsed).toFixed(1)),
    p50ms: Number(percentile(sorted, 50).toFixed(1)),
    p90ms: Number(percentile(sorted, 90).toFixed(1)),
    p99ms: Number(percentile(sorted, 99).toFixed(1)),
    maxms: Number((sorted[sorted.length - 1] || 0).toFixed(1)),
    saves,
    hot,
    intrusionsRefused: intrusions,
    phpStartupWarnings,
    crossPoolSaves,
    linked,
    counts,
  };
  if (!options['cross-pool']) {
    for (const kind of ['links added', 'links to a missing team refused', 'links already there refused', 'teams kept as referred']) {
      if (!linked[kind]) problem(`linker: no ${kind}`);
    }
  }
  if (options['outage-at'] !== undefined) {
    const inFlight = { saved: 0, failed: 0, unknown: 0 };
    for (const s of journal) if (s.inFlight) inFlight[s.outcome]++;
    figures.outage = { seconds: Number(((outage.startEnd - outage.stopBegin) / 1000).toFixed(1)), ...outageSeen,
      savesInFlightAtStop: inFlight, connectionErrorTexts: [...connectionErrorTexts] };
    if (outageSeen.connectionErrors === 0) problem('outage: no page showed the connection error');
    if (outageSeen.pagesAfterRestart === 0) problem('outage: no page was served after MariaDB was started again');
  }
  fs.writeFileSync(options.journal, JSON.stringify({ seedRows, hotRows, intruderRows, figures, saves: journal, hot: hotJournal }, null, 1));
  console.log(JSON.stringify(figures));
  for (const p of problems.slice(0, 30)) console.log(`problem: ${p}`);
  if (problems.length > 30) console.log(`... and ${problems.length - 30} more problems`);
  console.log(`load: ${problems.length === 0 ? 'no problems' : `${problems.length} problems`}`);
  process.exit(problems.length === 0 ? 0 : 1);
}

main();

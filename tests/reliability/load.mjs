// Load client of the reliability tests: visitors, each with its own session, list, search, sort, page, open the
// record form and save new and edited records on the published page, and check every answer on the way.
// A save's result is followed to the listing that shows its alert; every save attempt goes into a journal that
// check-table.php compares with the table afterwards.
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
const redirectScript = `<script>window.location='${base.pathname}'</script>`;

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

  request(method, path, form) {
    const body = form ? new URLSearchParams(form).toString() : null;
    const headers = { 'User-Agent': 'tabulon-load' };
    if (this.cookie) headers.Cookie = this.cookie;
    if (body !== null) {
      headers['Content-Type'] = 'application/x-www-form-urlencoded';
      headers['Content-Length'] = Buffer.byteLength(body);
    }
    const started = now();
    return new Promise((resolve) => {
      const req = http.request({ host: base.hostname, port: base.port, method, path, headers, agent: this.agent,
        timeout: 30000 }, (res) => {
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
      req.on('timeout', () => req.destroy(new Error('timed out after 30 s')));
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
  if (body.trim().startsWith(redirectScript)) kind = 'redirect';
  else if (!body.includes('<') && body.trim() !== '' && !r.text.includes('</html>')) kind = 'connection-error';
  else if (r.text.trimEnd().endsWith('</html>')) kind = 'page';
  else {
    problem(`${what}: a partial page: ...${r.text.slice(-200)}`);
    return null;
  }
  if (duringOutage(r)) {
    if (kind === 'connection-error') outageSeen.connectionErrors++;
    else if (body.includes('MySQL Error')) outageSeen.queryErrors++;
    else outageSeen.normalPages++;
  }
  if (r.started > outage.startEnd && kind !== 'connection-error') outageSeen.pagesAfterRestart++;
  if (kind === 'connection-error') {
    if (connectionErrorTexts.size < 5) connectionErrorTexts.add(body.trim());
    if (!duringOutage(r)) problem(`${what}: connection error while the database was up: ${body.trim().slice(0, 200)}`);
  } else if (wholeOutage(r)) {
    problem(`${what}: a page other than the connection error while the database was stopped: ${body.slice(0, 200)}`);
  }
  return { kind, body };
}

function excerpt(text, at) {
  return JSON.stringify(text.slice(Math.max(0, at - 80), at + 120));
}

// The alerts above the view: each { type: 'saved' | 'save-failed' | 'query-error' | 'other', text }.
function alertsOf(body) {
  const head = body.slice(0, Math.max(0, body.indexOf('<div class="header">')));
  const alerts = [];
  const pattern = /<div class="alert (alert-success|alert-danger) alert-dismissible fade show" role="alert">(.*?)<button type="button" class="close"/gs;
  for (const m of head.matchAll(pattern)) {
    let type = 'other';
    if (m[1] === 'alert-success' && m[2].startsWith('Saved: ID => ')) type = 'saved';
    else if (m[1] === 'alert-danger' && /^MySQL Error:\S/.test(m[2])) type = 'save-failed';
    else if (m[1] === 'alert-danger' && m[2].startsWith('MySQL Error: ')) type = 'query-error';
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
    for (let id = 1; id <= seedRows; id++) if (id % visitorCount === number % visitorCount) this.own.push(id);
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
    if (save.isNew) {
      if (!(id > seedRows) || newIds.has(id)) problem(`${what}: the new record ${save.token} got the key ${id}, seen before`);
      newIds.add(id);
      save.id = id;
      this.own.push(id);
    } else if (id !== save.id) {
      problem(`${what}: the saved alert of ${save.token} names ${id}, not ${save.id}`);
    }
    save.outcome = 'saved';
  }

  async save(isNew) {
    const { token, form } = this.values();
    let id = '';
    if (isNew) {
      count('open new form');
      const f = await this.browser.request('GET', `${base.pathname}?entry=0&sort=:&q=&action=new`);
      const page = classify(f, 'open new form');
      if (page && page.kind === 'page' && !page.body.includes('[auto increment]')) problem('open new form: no form');
    } else {
      id = String(pick(this.own));
      count('open edit form');
      const f = await this.browser.request('GET', `${base.pathname}?entry=0&sort=:&q=&action=edit&id=${id}`);
      const page = classify(f, 'open edit form');
      const shown = page && page.kind === 'page' && !duringOutage(f);
      if (shown && !page.body.includes(`name="id" id="id" placeholder="" value="${id}"`)) {
        problem(`open edit form: record ${id} is not in the form`);
      }
    }
    const post = { action: 'save' };
    if (!isNew) post.editrecord = '1';
    Object.assign(post, { id }, form);
    const save = { visitor: this.number, token, isNew, id: isNew ? null : Number(id), form, outcome: 'unknown' };
    journal.push(save);
    const what = isNew ? 'save new' : 'save edit';
    count(what);
    const r = await this.browser.request('POST', base.pathname, post);
    save.inOutage = duringOutage(r);
    // Posted while the server was being stopped.
    save.inFlight = r.started <= outage.stopEnd && r.ended >= outage.stopBegin;
    const answer = classify(r, what);
    if (!answer) return;
    if (answer.kind === 'connection-error') {
      save.outcome = 'failed';
      save.error = answer.body.trim();
      return;
    }
    if (answer.kind !== 'redirect') {
      problem(`${what}: no redirect after the save: ${answer.body.slice(0, 200)}`);
      return;
    }
    this.pending = save;
    const servedBy = r.servedBy;
    const shown = await this.listing(base.pathname, 'listing after save');
    if (shown && shown.servedBy && servedBy && shown.servedBy !== servedBy && save.outcome === 'saved') crossPoolSaves++;
    // A pending result that a failed listing did not show waits for the next listing.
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
    } else if (roll < 0.7) await this.findOwn();
    else if (roll < 0.85) await this.save(true);
    else await this.save(false);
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
    const save = { visitor: 0, token, isNew: true, id: null, form, outcome: 'unknown' };
    journal.push(save);
    const r = await v.browser.request('POST', base.pathname, Object.assign({ action: 'save', id: '' }, form));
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
    await Promise.all(tasks);
  }
  const elapsed = (now() - start) / 1000;
  const sorted = latencies.slice().sort((a, b) => a - b);
  const saves = { saved: 0, failed: 0, unknown: 0 };
  for (const s of journal) saves[s.outcome]++;
  const figures = {
    requests: latencies.length,
    seconds: Number(elapsed.toFixed(1)),
    requestsPerSecond: Number((latencies.length / elapsed).toFixed(1)),
    p50ms: Number(percentile(sorted, 50).toFixed(1)),
    p90ms: Number(percentile(sorted, 90).toFixed(1)),
    p99ms: Number(percentile(sorted, 99).toFixed(1)),
    maxms: Number((sorted[sorted.length - 1] || 0).toFixed(1)),
    saves,
    crossPoolSaves,
    counts,
  };
  if (options['outage-at'] !== undefined) {
    const inFlight = { saved: 0, failed: 0, unknown: 0 };
    for (const s of journal) if (s.inFlight) inFlight[s.outcome]++;
    figures.outage = { seconds: Number(((outage.startEnd - outage.stopBegin) / 1000).toFixed(1)), ...outageSeen,
      savesInFlightAtStop: inFlight, connectionErrorTexts: [...connectionErrorTexts] };
    if (outageSeen.connectionErrors === 0) problem('outage: no page showed the connection error');
    if (outageSeen.pagesAfterRestart === 0) problem('outage: no page was served after MariaDB was started again');
  }
  fs.writeFileSync(options.journal, JSON.stringify({ seedRows, figures, saves: journal }, null, 1));
  console.log(JSON.stringify(figures));
  for (const p of problems.slice(0, 30)) console.log(`problem: ${p}`);
  if (problems.length > 30) console.log(`... and ${problems.length - 30} more problems`);
  console.log(`load: ${problems.length === 0 ? 'no problems' : `${problems.length} problems`}`);
  process.exit(problems.length === 0 ? 0 : 1);
}

main();

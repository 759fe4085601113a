// Load client of the cluster run: visitors on the three web servers of scripts/site's Galera cluster (a request
// goes to any of them, as behind a balancer; the sessions are shared), listing and paging, and editing a small
// set of hot rows at once: each save changes one field of one row to a value of its own, through whatever web
// server the request reaches. Every save goes into a journal with the field, the value the form showed, the value
// posted and the outcome the page reported; check-journal.php compares it with what the cluster holds.
// Optionally one node's MariaDB is killed during the run and rejoined.
//
//   node cluster-load.mjs --urls URL1,URL2,URL3 --hot IDS --visitors N --seconds S --journal FILE
//                         [--kill-at S --down-for S --kill CMD --rejoin CMD --node N]
//
// A save's outcome is what the visitor was told: "saved" (a success alert on the listing after it), "failed" (a
// danger alert, the form shown again with a message, or the web server's database error) or "unknown" (no answer
// that says, or the page's word that the connection went while the save was being committed). Prints the figures as one JSON line and the problems found; exits 1 when there was a problem.
import http from 'node:http';
import fs from 'node:fs';
import { exec } from 'node:child_process';

const options = parseArguments(process.argv.slice(2));
const servers = options.urls.split(',').map((u) => new URL(u));
const hotIds = options.hot.split(',').map(Number);
const visitorCount = Number(options.visitors || 12);
const seconds = Number(options.seconds || 60);
const killedNode = options.kill ? Number(options.node || 2) : 0;
const elementStart = '<div id="Tabulon1">';
const phpErrorPattern = /(Fatal error|Parse error|Warning:|Notice:|Deprecated:|Stack trace|Uncaught)/;
const runId = Math.random().toString(36).slice(2, 6);
// The fields a save changes, and the room each has.
const editable = { name: 100, email: 120, city: 60, notes: 2000 };

const problems = [];
const requests = [];
const journal = [];
const outage = { killBegin: Infinity, killEnd: Infinity, rejoinBegin: Infinity, rejoinEnd: Infinity };
const readsAfterSave = { checked: 0, missed: 0 };

function parseArguments(args) {
  const result = {};
  for (let i = 0; i < args.length; i += 2) {
    if (!args[i].startsWith('--') || i + 1 >= args.length) throw new Error(`bad argument ${args[i]}`);
    result[args[i].slice(2)] = args[i + 1];
  }
  for (const name of ['urls', 'hot', 'journal']) if (!result[name]) throw new Error(`--${name} is required`);
  return result;
}

function problem(text) {
  if (problems.length < 1000) problems.push(text);
}

const now = () => performance.now();
const pick = (list) => list[Math.floor(Math.random() * list.length)];

// The node (1 to 3) whose web server answered, and whether its database was down or coming back then.
const nodeDown = (node, r) => node === killedNode && r.ended >= outage.killBegin && r.started < outage.rejoinEnd;

class Browser {
  constructor() {
    this.agents = servers.map(() => new http.Agent({ keepAlive: true, maxSockets: 1 }));
    this.cookie = '';
  }

  // One request to the web server of node NODE (1 to 3).
  request(node, method, path, form) {
    const server = servers[node - 1];
    const body = form ? new URLSearchParams(form).toString() : null;
    const headers = { 'User-Agent': 'tabulon-cluster-load' };
    if (this.cookie) headers.Cookie = this.cookie;
    if (body !== null) {
      headers['Content-Type'] = 'application/x-www-form-urlencoded';
      headers['Content-Length'] = Buffer.byteLength(body);
    }
    const started = now();
    return new Promise((resolve) => {
      const done = (status, text) => {
        const r = { node, status, text, started, ended: now() };
        requests.push({ node, started, ended: r.ended, ok: false });
        r.record = requests[requests.length - 1];
        resolve(r);
      };
      const req = http.request({ host: server.hostname, port: server.port, method, path, headers,
        agent: this.agents[node - 1], timeout: 30000 }, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => {
          for (const c of res.headers['set-cookie'] || []) {
            const m = /^PHPSESSID=([^;]*)/.exec(c);
            if (m) this.cookie = `PHPSESSID=${m[1]}`;
          }
          done(res.statusCode, Buffer.concat(chunks).toString('utf8'));
        });
        res.on('error', (e) => done(0, String(e)));
      });
      req.on('timeout', () => req.destroy(new Error('timed out after 30 s')));
      req.on('error', (e) => done(0, String(e)));
      if (body !== null) req.write(body);
      req.end();
    });
  }

  close() {
    for (const a of this.agents) a.destroy();
  }
}

const decode = (text) => text.replace(/&(lt|gt|quot|amp|#0?39);/g, (m, e) =>
  ({ lt: '<', gt: '>', quot: '"', amp: '&', '#039': "'", '#39': "'" })[e]);

// An answer as the visitor sees it: kind 'redirect' (a save's script), 'listing', 'form', 'database-error' (the
// page or its web server says the database failed) or 'broken' (reported as a problem).
function classify(r, what) {
  if (r.status !== 200) return { kind: 'broken', text: `HTTP status ${r.status}: ${r.text.slice(0, 200)}` };
  if (phpErrorPattern.test(r.text)) return { kind: 'broken', text: `PHP error: ${r.text.match(phpErrorPattern)[0]}` };
  const at = r.text.indexOf(elementStart);
  if (at < 0) return { kind: 'broken', text: `no object element: ${r.text.slice(0, 200)}` };
  const body = r.text.slice(at + elementStart.length);
  const trimmed = body.trim();
  // A change ends with a script that replaces the post in the history by the listing.
  if (trimmed.startsWith('<script>window.location.replace(')) return { kind: 'redirect', body };
  const alerts = alertsOf(body);
  if (body.includes('<form method="post"') && body.includes('name="action" value="save"')) {
    return { kind: 'form', body, alerts };
  }
  if (body.includes('<table class="table">')) return { kind: 'listing', body, alerts };
  // Without a database the page prints the connection error alone in its element.
  if (!trimmed.startsWith('<') || /alert-danger/.test(body)) return { kind: 'database-error', body, alerts };
  return { kind: 'broken', text: `${what}: an unknown answer: ${trimmed.slice(0, 200)}` };
}

// The alerts above the view (the listing's bar or the record form): { type: 'success' | 'danger', text }. The
// listing that follows a save's redirect shows the save's result; any other listing shows an alert only when its
// own reading failed; a form shown again after a save says why.
function alertsOf(body) {
  const view = [body.indexOf('<div class="header">'), body.indexOf('<form method="post"')].filter((i) => i >= 0);
  const head = body.slice(0, view.length ? Math.min(...view) : 0);
  const alerts = [];
  for (const m of head.matchAll(/<div class="alert (alert-success|alert-danger)[^"]*"[^>]*>(.*?)<button/gs)) {
    alerts.push({ type: m[1].slice(6), text: m[2].replace(/<[^>]*>/g, '').trim() });
  }
  return alerts;
}

// The named controls of the record form, as a browser would post them: inputs, ticked check boxes, the selected
// option of each list and the text areas.
function formControls(body) {
  const form = body.slice(body.indexOf('<form method="post"'), body.indexOf('</form>'));
  const controls = [];
  for (const m of form.matchAll(/<input\b([^>]*)>/g)) {
    const attrs = m[1];
    const name = /\bname="([^"]*)"/.exec(attrs);
    if (!name) continue;
    const type = (/\btype="([^"]*)"/.exec(attrs) || [, 'text'])[1];
    const value = decode((/\bvalue="([^"]*)"/.exec(attrs) || [, ''])[1]);
    if (type === 'checkbox' && !/\bchecked\b/.test(attrs)) continue;
    controls.push([decode(name[1]), type === 'checkbox' && !/\bvalue="/.test(attrs) ? 'on' : value]);
  }
  for (const m of form.matchAll(/<select\b[^>]*\bname="([^"]*)"[^>]*>(.*?)<\/select>/gs)) {
    const options = [...m[2].matchAll(/<option\b([^>]*)>(.*?)<\/option>/gs)];
    const chosen = options.find((o) => /\bselected\b/.test(o[1])) || options[0];
    if (chosen) {
      const value = /\bvalue="([^"]*)"/.exec(chosen[1]);
      controls.push([decode(m[1]), decode(value ? value[1] : chosen[2])]);
    }
  }
  for (const m of form.matchAll(/<textarea\b[^>]*\bname="([^"]*)"[^>]*>(.*?)<\/textarea>/gs)) {
    controls.push([decode(m[1]), decode(m[2].replace(/^\r?\n/, ''))]);
  }
  return controls;
}

class Visitor {
  constructor(number) {
    this.number = number;
    this.browser = new Browser();
    this.serial = 0;
  }

  node() {
    return 1 + Math.floor(Math.random() * servers.length);
  }

  // A GET through a node; the answer classified, failures outside the killed node's outage reported. A listing
  // that is to show a save's result (RESULT) keeps its alert for the save.
  async get(node, path, what, result = false) {
    const r = await this.browser.request(node, 'GET', path);
    return this.judge(r, what, result);
  }

  judge(r, what, result = false) {
    const answer = classify(r, what);
    answer.r = r;
    const down = nodeDown(r.node, r);
    if (answer.kind === 'listing' && !result && answer.alerts.length) {
      if (answer.alerts.some((a) => a.type === 'danger')) {
        answer.kind = 'database-error';
        answer.body = answer.alerts.map((a) => a.text).join(' | ');
      } else {
        problem(`${what} on node ${r.node}: an alert no save of this visitor caused: ${answer.alerts[0].text}`);
      }
    }
    if (answer.kind === 'broken') problem(`${what} on node ${r.node}: ${answer.text}`);
    else if (answer.kind === 'database-error' && !down) {
      problem(`${what} on node ${r.node}: a database error while its node was up: ${answer.body.trim().slice(0, 200)}`);
    }
    r.record.ok = answer.kind !== 'broken' && answer.kind !== 'database-error';
    return answer;
  }

  async browse() {
    const path = Math.random() < 0.5 ? servers[0].pathname : `${servers[0].pathname}?entry=${10 * Math.floor(Math.random() * 24)}`;
    await this.get(this.node(), path, 'listing');
  }

  async edit() {
    const id = pick(hotIds);
    const field = pick(Object.keys(editable));
    const base = servers[0].pathname;
    const opened = await this.get(this.node(), `${base}?entry=0&sort=:&q=&action=edit&id=${id}`, 'open edit form');
    if (opened.kind !== 'form') {
      if (opened.kind === 'listing') problem(`open edit form: row ${id} gave a listing`);
      return;
    }
    const controls = formControls(opened.body);
    const shown = controls.find(([name]) => name === field);
    if (!shown) {
      // A form without its fields: the row could not be read, and the page did not say so.
      problem(`open edit form on node ${opened.r.node}${nodeDown(opened.r.node, opened.r) ? ' (its node down or joining)' : ''}:`
        + ` row ${id} has no field ${field}; its controls: ${controls.map(([n]) => n).join(' ')}`);
      return;
    }
    const value = `${runId}-v${this.number}-${++this.serial} ${field}`.slice(0, editable[field]);
    const posted = controls.map(([name, v]) => [name, name === field ? value : v]);
    const save = { visitor: this.number, id, field, shown: shown[1], value, outcome: 'unknown', how: '' };
    journal.push(save);
    const node = this.node();
    const r = await this.browser.request(node, 'POST', base, posted);
    // The save committed, if at all, between the start and the end of its post.
    save.node = node;
    save.started = r.started;
    save.posted = r.ended;
    const answer = this.judge(r, 'save');
    if (answer.kind === 'form') {
      save.outcome = 'failed';
      save.how = 'form: ' + (answer.alerts.map((a) => a.text).join(' | ') || 'shown again');
    } else if (answer.kind === 'database-error') {
      save.how = 'database error: ' + answer.body.replace(/<[^>]*>/g, ' ').trim().slice(0, 200);
      // The connection went while the save was being committed: the page says it may have been stored.
      save.outcome = /may or may not have been stored/.test(save.how) ? 'uncertain' : 'failed';
    } else if (answer.kind === 'redirect') {
      // The result waits in the session for the next listing, on whichever node it comes; a visitor whose
      // listing failed reloads it.
      for (let attempt = 0; attempt < 20 && save.outcome === 'unknown'; attempt++) {
        const listing = await this.get(this.node(), base, 'listing after save', true);
        save.ended = listing.r.ended;
        if (listing.kind !== 'listing') continue;
        // On a node that is not ready the listing's own reading fails too, in a second alert.
        const extra = listing.alerts.length === 2 && nodeDown(listing.r.node, listing.r)
          && listing.alerts[1].type === 'danger';
        if (listing.alerts.length !== 1 && !extra) {
          problem(`listing after save on node ${listing.r.node}${nodeDown(listing.r.node, listing.r) ? ' (its node down or joining)' : ''}:`
            + ` ${listing.alerts.length} alerts for the save of ${value}: `
            + listing.alerts.map((a) => a.text).join(' | '));
          break;
        }
        save.outcome = listing.alerts[0].type === 'success' ? 'saved' : 'failed';
        save.how = listing.alerts[0].text.slice(0, 200);
      }
    } else if (answer.kind === 'listing') {
      problem(`save of ${value}: a listing without a redirect`);
    }
    if (save.outcome === 'uncertain') {
      save.outcome = 'unknown';
    } else if (save.outcome === 'unknown') {
      problem(`save of ${value} on node ${node}: no answer said how it went (${answer.kind}: `
        + `${(answer.text || answer.body || '').replace(/\s+/g, ' ').slice(0, 160)})`);
    }
    if (save.outcome === 'saved') await this.readBack(save);
  }

  // The saved row read on another node's web server: does the form show the save? It may not when that node
  // has not applied it yet (without wsrep_sync_wait), or when another save has undone it in the meantime.
  async readBack(save) {
    const others = [1, 2, 3].filter((n) => n !== save.node && !(n === killedNode && now() < outage.rejoinEnd
      && now() > outage.killBegin));
    const f = await this.get(pick(others), `${servers[0].pathname}?entry=0&sort=:&q=&action=edit&id=${save.id}`,
      'read after save');
    if (f.kind !== 'form') return;
    const shown = formControls(f.body).find(([name]) => name === save.field);
    readsAfterSave.checked++;
    if (shown && shown[1] === save.shown && save.shown !== save.value) readsAfterSave.missed++;
    // For check-journal.php, which tells a lagging node from a save undone in the meantime by the history's
    // times (the clock of this machine, as the wall-clock times here).
    if (shown) {
      save.readBack = { node: f.r.node, shown: shown[1], started: performance.timeOrigin + f.r.started,
        ended: performance.timeOrigin + f.r.ended };
    }
  }

  async run(deadline) {
    while (now() < deadline) {
      if (Math.random() < 0.3) await this.browse();
      else await this.edit();
    }
    this.browser.close();
  }
}

function run(command) {
  return new Promise((resolve) => exec(command, (error, stdout, stderr) => {
    if (error) problem(`${command}: ${stderr || error.message}`);
    resolve();
  }));
}

async function scheduleOutage(start) {
  await new Promise((r) => setTimeout(r, Math.max(0, start + Number(options['kill-at']) * 1000 - now())));
  outage.killBegin = now();
  await run(options.kill);
  outage.killEnd = now();
  await new Promise((r) => setTimeout(r, Number(options['down-for']) * 1000));
  outage.rejoinBegin = now();
  await run(options.rejoin);
  outage.rejoinEnd = now();
}

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : 0;
}

const round = (x) => Number(x.toFixed(1));

async function main() {
  const start = now();
  const tasks = [];
  if (killedNode) tasks.push(scheduleOutage(start));
  for (let n = 0; n < visitorCount; n++) tasks.push(new Visitor(n).run(start + seconds * 1000));
  await Promise.all(tasks);
  const elapsed = (now() - start) / 1000;
  const sorted = requests.map((q) => q.ended - q.started).sort((a, b) => a - b);
  const saves = { saved: 0, failed: 0, unknown: 0, certificationConflicts: 0, conflictForms: 0 };
  for (const s of journal) {
    saves[s.outcome]++;
    // A certification conflict is retried once by the page; a second one fails the save in its own words.
    if (/Another save of this record came at the same moment/.test(s.how)) saves.certificationConflicts++;
    if (/Someone else changed this record/.test(s.how)) saves.conflictForms++;
    // The database's own words for a conflict must never reach the visitor.
    if (/deadlock|try restarting transaction/i.test(s.how)) problem(`save of ${s.value}: the database's conflict shown: ${s.how}`);
  }
  const figures = { requests: requests.length, seconds: round(elapsed), requestsPerSecond: round(requests.length / elapsed),
    p50ms: round(percentile(sorted, 50)), p99ms: round(percentile(sorted, 99)), maxms: round(sorted[sorted.length - 1] || 0),
    saves, readsAfterSave };
  if (killedNode) {
    // While the node was down: what the other nodes served, how long they took, and when the killed node's web
    // server gave pages again.
    const during = requests.filter((q) => q.ended >= outage.killBegin && q.started < outage.rejoinEnd);
    const others = during.filter((q) => q.node !== killedNode);
    const after = requests.filter((q) => q.node === killedNode && q.started > outage.rejoinEnd);
    const firstGood = after.filter((q) => q.ok).sort((a, b) => a.started - b.started)[0];
    figures.outage = {
      node: killedNode,
      downSeconds: round((outage.rejoinBegin - outage.killEnd) / 1000),
      rejoinSeconds: round((outage.rejoinEnd - outage.rejoinBegin) / 1000),
      otherNodes: { requests: others.length, failed: others.filter((q) => !q.ok).length,
        maxms: round(Math.max(0, ...others.map((q) => q.ended - q.started))) },
      killedNode: { requestsWhileDown: during.length - others.length,
        requestsAfterRejoin: after.length, failedAfterRejoin: after.filter((q) => !q.ok).length,
        firstPageAfterRejoinMs: firstGood ? round(firstGood.ended - outage.rejoinEnd) : null },
    };
    if (others.some((q) => !q.ok)) problem(`${figures.outage.otherNodes.failed} requests to the other nodes failed while node ${killedNode} was down`);
    if (!firstGood) problem(`node ${killedNode}'s web server served no page after the rejoin`);
    if (after.some((q) => !q.ok)) problem(`node ${killedNode}'s web server failed ${figures.outage.killedNode.failedAfterRejoin} requests after the rejoin`);
  }
  fs.writeFileSync(options.journal, JSON.stringify({ runId, hotIds, fields: Object.keys(editable), saves: journal }));
  console.log(JSON.stringify(figures));
  for (const p of problems.slice(0, 30)) console.log(`problem: ${p}`);
  console.log(`load: ${problems.length ? `${problems.length} problems` : 'no problems'}`);
  process.exit(problems.length ? 1 : 0);
}

main();

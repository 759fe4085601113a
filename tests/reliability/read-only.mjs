// The read-only page of the reliability site: the intruder's requests sent to it, each with a real token and key
// of the open page's session, change nothing and are refused in words; then a crawler's requests (no cookies,
// every listing address in turn) to the read-only page and to today's open page, with the requests per second of
// each, the Set-Cookie headers they answered and the session files they left behind.
//
//   node read-only.mjs --url READ_ONLY_URL --open-url URL --checksum CMD --sessions DIR --crawl N --concurrency C
//
// Prints one JSON line of figures and the problems found; exits 1 when there was any problem.
import http from 'node:http';
import fs from 'node:fs';
import { execSync } from 'node:child_process';

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const readOnly = new URL(options.url);
const open = new URL(options['open-url']);
const crawlCount = Number(options.crawl || 1000);
const concurrency = Number(options.concurrency || 8);
const problems = [];
const problem = (text) => { if (problems.length < 50) problems.push(text); };
const checksum = () => execSync(options.checksum, { encoding: 'utf8' }).trim();
const sessionFiles = () => fs.readdirSync(options.sessions).filter((f) => f.startsWith('sess_')).length;

function request(url, method, path, { cookie = '', body = null, headers = {}, agent } = {}) {
  const h = { 'User-Agent': 'tabulon-read-only', ...headers };
  if (cookie) h.Cookie = cookie;
  if (body !== null) {
    h['Content-Type'] = 'application/x-www-form-urlencoded';
    h['Content-Length'] = Buffer.byteLength(body);
  }
  return new Promise((resolve) => {
    const req = http.request({ host: url.hostname, port: url.port, method, path, headers: h, agent, timeout: 30000 }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, cookies: res.headers['set-cookie'] || [],
        text: Buffer.concat(chunks).toString('utf8') }));
    });
    req.on('timeout', () => req.destroy(new Error('timed out')));
    req.on('error', (e) => resolve({ status: 0, cookies: [], text: String(e) }));
    if (body !== null) req.write(body);
    req.end();
  });
}

// A session of the open page, its token and a row's key as its listing's delete form carries them.
async function openSession() {
  const r = await request(open, 'GET', open.pathname);
  const cookie = (r.cookies.find((c) => c.startsWith('PHPSESSID=')) || '').split(';')[0];
  const token = /name="tabulon_token" value="([0-9a-f]+)"/.exec(r.text)?.[1];
  const key = /name="tabulon_key" value="([A-Za-z0-9_-]+)"/.exec(r.text)?.[1];
  const id = /&action=edit&id=([0-9]+)/.exec(r.text)?.[1];
  if (!cookie || !token || !key || !id) throw new Error(`the open page gave no session, token or key (HTTP ${r.status})`);
  return { cookie, token, key, id };
}

async function attacks() {
  const s = await openSession();
  const own = `${readOnly.protocol}//${readOnly.host}`;
  const edit = new URLSearchParams({ action: 'save', editrecord: '1', tabulon_key: s.key, tabulon_token: s.token,
    name: 'Written through the read-only page' }).toString();
  const refusals = {
    add: 'Adding records is not allowed on this page; nothing was changed.',
    edit: 'Changing records is not allowed on this page; nothing was changed.',
    delete: 'Deleting records is not allowed on this page; nothing was changed.',
  };
  const cases = [
    { name: 'delete with the token', method: 'POST', body: `action=del&tabulon_key=${s.key}&tabulon_token=${s.token}`, alert: refusals.delete },
    { name: 'save with the token', method: 'POST', body: edit, alert: refusals.edit },
    { name: 'new record with the token', method: 'POST', alert: refusals.add,
      body: new URLSearchParams({ action: 'save', tabulon_token: s.token, name: 'Planted', email: 'x@example.org' }).toString() },
    { name: 'delete by GET', method: 'GET', path: `?action=del&id=${s.id}&tabulon_key=${s.key}&tabulon_token=${s.token}`, alert: refusals.delete },
    { name: 'edit form by GET', method: 'GET', path: `?action=edit&id=${s.id}`, alert: refusals.edit },
    { name: 'new form by GET', method: 'GET', path: '?action=new', alert: refusals.add },
    { name: 'save from another host', method: 'POST', body: edit, headers: { Origin: 'http://other.test' }, alert: refusals.edit },
    { name: 'delete without the token', method: 'POST', body: `action=del&tabulon_key=${s.key}`, alert: refusals.delete },
  ];
  const before = checksum();
  const refused = {};
  for (const c of cases) {
    const r = await request(readOnly, c.method, readOnly.pathname + (c.path || ''), { cookie: s.cookie, body: c.body ?? null,
      headers: { Origin: own, ...c.headers } });
    if (r.status !== 200) problem(`${c.name}: HTTP ${r.status}`);
    else if (!r.text.includes(`role="alert">${c.alert}<`)) problem(`${c.name}: no refusal "${c.alert}" in ${r.text.slice(0, 300)}`);
    else if (/<form method="post" accept-charset/.test(r.text) || /name="tabulon_token"/.test(r.text)) problem(`${c.name}: a form in the answer`);
    else if (r.cookies.length > 0) problem(`${c.name}: Set-Cookie ${r.cookies[0]}`);
    else refused[c.name] = 1;
  }
  if (checksum() !== before) problem('the table changed under the attacks on the read-only page');
  return refused;
}

// Every listing address a crawler finds: pages, sorts and a few searches.
function crawlPath(base, i) {
  const sorts = ['', 'name:asc', 'name:desc', 'city:asc', 'email:desc'];
  const parts = [`entry=${(i % 20) * 10}`];
  if (sorts[i % 5]) parts.push(`sort=${sorts[i % 5]}`);
  if (i % 7 === 0) parts.push(`q=name:${'aeiou'[i % 5]}`);
  return `${base.pathname}?${parts.join('&')}`;
}

async function crawl(base, count) {
  const agent = new http.Agent({ keepAlive: true, maxSockets: concurrency });
  const files = sessionFiles();
  let next = 0;
  let setCookies = 0;
  let failed = 0;
  const started = Date.now();
  const worker = async () => {
    while (next < count) {
      const i = next++;
      const r = await request(base, 'GET', crawlPath(base, i), { agent });
      if (r.status !== 200 || !r.text.includes('class="table"')) failed++;
      setCookies += r.cookies.length;
    }
  };
  await Promise.all(Array.from({ length: concurrency }, worker));
  const seconds = (Date.now() - started) / 1000;
  agent.destroy();
  if (failed > 0) problem(`${base.pathname}: ${failed} of ${count} crawled listings failed`);
  return { requests: count, seconds: Number(seconds.toFixed(1)), requestsPerSecond: Math.round(count / seconds),
    setCookies, sessionFiles: sessionFiles() - files };
}

const refused = await attacks();
const readOnlyCrawl = await crawl(readOnly, crawlCount);
if (readOnlyCrawl.setCookies !== 0) problem(`the read-only page answered ${readOnlyCrawl.setCookies} Set-Cookie headers`);
if (readOnlyCrawl.sessionFiles !== 0) problem(`the read-only page left ${readOnlyCrawl.sessionFiles} session files`);
// Today's page starts a session for every cookieless request: beside it, as many requests as the read-only page's.
const openCrawl = await crawl(open, crawlCount);
console.log(JSON.stringify({ readOnly: { refused, crawl: readOnlyCrawl, openCrawl } }));
for (const p of problems) console.log(`problem: ${p}`);
process.exit(problems.length > 0 ? 1 : 0);

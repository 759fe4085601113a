// Runs a script block's functions with stand-ins for the page and checks the texts they show and the ids they look up:
// the texts of quotes.settings, or with "awkward" as the second argument those of awkward.settings.
const fs = require('fs');
const vm = require('vm');
const raw = process.argv[3] === 'awkward'
  ? "it's \\ a\r\nb\rc\nd \u2028 \u2029 </script> </SCRIPT > </ScRiPt <!--<script> \t\x01\x08\x0b\x0c\x1b\x1f\x7f\x85\x9f end\\"
  : "it's a \\ test \\' end\\";
const html = fs.readFileSync(process.argv[2], 'utf8');
const script = html.split('<script type="text/javascript">\r\n')[1].split('</script>\r\n')[0];
const shown = [];
const looked = [];
const page = {
  confirm: (q) => { shown.push(q); return false; },
  alert: (m) => { shown.push(m); },
  window: { location: { search: '', pathname: '/' } },
  document: { getElementById: (id) => { looked.push(id); return { tagName: 'INPUT', type: 'text', value: '' }; } },
};
vm.runInNewContext(script, page);
// The delete form goes ahead only when the visitor says yes.
const refused = page.mysqlConfirmDelete(1);
page.confirm = (q) => { shown.push(q); return true; };
const confirmed = page.mysqlConfirmDelete(1);
shown.pop();
const valid = page.mysqlValidateForm();
// The first field is also the primary key, which the required-fields map leaves out: the check starts at 'choice'.
const expect = [[shown[0], raw], [shown[1], raw + "Choice's \\"], [looked[0], 'choice'], [valid, false], [refused, false],
  [confirmed, true]];
let failed = 0;
for (const [got, want] of expect) {
  if (got !== want) { console.error(`expected ${JSON.stringify(want)}, got ${JSON.stringify(got)}`); failed++; }
}
process.exit(failed ? 1 : 0);

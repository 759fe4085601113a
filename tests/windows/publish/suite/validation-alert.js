// Prints the alert that a script block's required-field check shows for a form left empty.
const fs = require('fs');
const vm = require('vm');
const html = fs.readFileSync(process.argv[2], 'utf8');
const script = html.split('<script type="text/javascript">\r\n')[1].split('</script>\r\n')[0];
const page = {
  alert: (m) => { process.stdout.write(m); },
  window: { location: { search: '', pathname: '/' } },
  document: { getElementById: () => ({ tagName: 'INPUT', type: 'text', value: '' }) },
};
vm.runInNewContext(script, page);
page.mysqlValidateForm();

#!/usr/bin/env node
// The contrast of every colour pair that the object's stylesheet puts text on, for a settings text as
// `pagevane settings` prints it (name=value lines, colours as #RRGGBB). Prints one line per pair and exits 1
// when a text pair is below 4.5:1 or the focus ring below 3:1 against the page.
//   node scripts/contrast.mjs SETTINGS
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

// The least ratio for text of the object's sizes (WCAG 2 level AA) and for a focus ring against what is around it.
export const TEXT_MINIMUM = 4.5;
export const RING_MINIMUM = 3;

// sRGB relative luminance of '#RRGGBB'.
function luminance(hex) {
  const n = parseInt(hex.slice(1), 16);
  const channel = (c) => {
    const v = c / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel((n >> 16) & 255) + 0.7152 * channel((n >> 8) & 255) + 0.0722 * channel(n & 255);
}

export function contrastRatio(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// The pairs the page draws: [what, foreground, background, minimum]. Names are settings, '#...' are colours the
// stylesheet or the runtime fixes.
const PAIRS = [
  ['listing text on a row', 'm_crText', 'm_crRow'],
  ['listing text on an alternate row', 'm_crText', 'm_crRowAlternate'],
  ['header text and sort links', 'm_crHeaderText', 'm_crHeader'],
  ['button text (Add, OK, Save, Cancel, current page)', 'm_crButtonText', 'm_crButtonBackground'],
  ['Edit button text', 'm_crButtonText', 'm_crButtonUpdateBackground'],
  ['Delete button text', 'm_crButtonText', 'm_crButtonDeleteBackground'],
  ['page links (button colours the other way round)', 'm_crButtonBackground', 'm_crButtonText'],
  ['text in a field', 'm_crEditorText', 'm_crEditorBackground'],
  ['text in a required field', 'm_crEditorText', 'm_crRequired'],
  ['text in the read-only key field', 'm_crEditorText', '#CCCCCC'],
  ['disabled page links', '#767676', '#FFFFFF'],
  ['success alert', '#3c763d', '#dff0d8'],
  ['error alert', '#a94442', '#f2dede'],
];
const RINGS = [
  ['focus ring on the page', 'm_crFocus', '#FFFFFF'],
];

export function readSettingsText(text) {
  const settings = {};
  for (const line of text.split(/\r?\n/)) {
    const eq = line.indexOf('=');
    if (eq > 0 && !line.startsWith('#')) settings[line.slice(0, eq)] = line.slice(eq + 1);
  }
  return settings;
}

// Each pair with its colours and ratio; `passes` compares the ratio as WCAG does, unrounded.
export function colourPairs(settings) {
  const colour = (name) => {
    const value = name.startsWith('#') ? name : settings[name];
    if (!/^#[0-9A-Fa-f]{6}$/.test(value ?? '')) throw new Error(`no colour for ${name} in the settings`);
    return value.toUpperCase();
  };
  const rate = (minimum) => ([what, fg, bg]) => {
    const ratio = contrastRatio(colour(fg), colour(bg));
    return { what, foreground: fg, background: bg, fgColour: colour(fg), bgColour: colour(bg), ratio, minimum,
      passes: ratio >= minimum };
  };
  return [...PAIRS.map(rate(TEXT_MINIMUM)), ...RINGS.map(rate(RING_MINIMUM))];
}

function main(file) {
  if (!file) {
    console.error('usage: node scripts/contrast.mjs SETTINGS');
    return 2;
  }
  const pairs = colourPairs(readSettingsText(readFileSync(file, 'utf8')));
  for (const p of pairs) {
    const names = (name, hex) => (name.startsWith('#') ? hex : `${name} ${hex}`);
    console.log(`${p.passes ? 'ok  ' : 'LOW '} ${p.ratio.toFixed(2).padStart(5)}:1 (needs ${p.minimum}:1)  ` +
      `${p.what}: ${names(p.foreground, p.fgColour)} on ${names(p.background, p.bgColour)}`);
  }
  return pairs.every((p) => p.passes) ? 0 : 1;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) process.exitCode = main(process.argv[2]);

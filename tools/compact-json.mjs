// Writes the JSON file IN to OUT without its layout's spaces: the page's manifest, of which a
// first visit pays for each byte.
//
// usage: node tools/compact-json.mjs IN OUT
import {readFileSync, writeFileSync} from 'node:fs';

const [input, output] = process.argv.slice(2);
if (!input || !output) {
    console.error('usage: node tools/compact-json.mjs IN OUT');
    process.exit(2);
}
writeFileSync(output, JSON.stringify(JSON.parse(readFileSync(input, 'utf8'))));

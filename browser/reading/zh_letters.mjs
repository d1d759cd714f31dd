// Writes the letters that tell Traditional from Simplified Chinese text, from OpenCC's
// character tables: those only Traditional text uses (they become another letter in
// Simplified) and those only Simplified text uses. Run by the build:
//   node zh_letters.mjs <node_modules> <output.js>
import { createRequire } from "node:module";
import { writeFileSync } from "node:fs";
import path from "node:path";

const [modules, output] = process.argv.slice(2);
const require = createRequire(import.meta.url);
const umd = (name) => require(path.resolve(modules, "opencc-js/dist/umd", name));
const t2s = umd("t2cn.js").Converter({ from: "t", to: "cn" });
const s2t = umd("cn2t.js").Converter({ from: "cn", to: "t" });

let traditional = "";
let simplified = "";
for (let code = 0x3400; code <= 0x9fff; ++code) {
    const letter = String.fromCodePoint(code);
    if (t2s(letter) !== letter) {
        traditional += letter;
    } else if (s2t(letter) !== letter) {
        simplified += letter;
    }
}
writeFileSync(output,
    "// Made by the build from OpenCC's tables (browser/reading/zh_letters.mjs).\n" +
    `const kTraditionalLetters = ${JSON.stringify(traditional)};\n` +
    `const kSimplifiedLetters = ${JSON.stringify(simplified)};\n`);

// Writes the page's script: main.js and the modules it imports, each in a scope of its own, as one
// classic script. One file is one request: on a slow line each further one costs a round trip
// before Start can be offered. The modules keep to single-line imports of named exports and to
// `export` before a declaration.
//   node bundle.mjs <the page's source folder> <the script to write>
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const IMPORT = /^import \{([^}]*)\} from "\.\/([\w.]+)";$/;
const EXPORT = /^export (?:(?:async )?function\*?|class|const|let) ([\w$]+)/;

// The module `name` as a function body that returns its exports, and the modules it imports.
function moduleBody(folder, name) {
  const imports = [];
  const exports = [];
  const lines = readFileSync(join(folder, name), "utf8").split("\n").map((line) => {
    const imported = IMPORT.exec(line);
    if (imported) {
      imports.push(imported[2]);
      const names = imported[1].split(",").map((entry) => entry.trim().replace(/ as /, ": "));
      return `const { ${names.join(", ")} } = modules[${JSON.stringify(imported[2])}];`;
    }
    if (line.startsWith("import ")) throw new Error(`${name}: an import the page's bundle cannot take: ${line}`);
    const exported = EXPORT.exec(line);
    if (exported) exports.push(exported[1]);
    else if (line.startsWith("export ")) throw new Error(`${name}: an export the page's bundle cannot take: ${line}`);
    return exported ? line.slice("export ".length) : line;
  });
  return { imports, text: `${lines.join("\n")}\nreturn { ${exports.join(", ")} };` };
}

// Each module after those it imports, main.js last.
function inOrder(folder, name, done = new Map()) {
  if (done.has(name)) return done;
  const module = moduleBody(folder, name);
  done.set(name, null);  // a cycle stops here
  for (const imported of module.imports) inOrder(folder, imported, done);
  done.delete(name);
  done.set(name, module.text);
  return done;
}

const [folder, out] = process.argv.slice(2);
const parts = [...inOrder(folder, "main.js")].map(([name, text]) =>
  `modules[${JSON.stringify(name)}] = (() => {\n${text}\n})();`);
writeFileSync(out, `"use strict";\n// The page's script, written from its modules (src/platform/web/page/).\n(() => {\n` +
                   `const modules = {};\n${parts.join("\n")}\n})();\n`);

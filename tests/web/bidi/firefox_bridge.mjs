// Firefox over WebDriver BiDi for the Python tests (firefox_bidi.py): puppeteer-core starts it
// with a fresh profile, then each line on stdin is a command {op, ...} and each line on stdout
// its answer {value} or {error}.
import readline from "node:readline";
import puppeteer from "puppeteer-core";

const [executablePath, width, height, scripts] = process.argv.slice(2);
const KEYS = { "\ue00c": "Escape", "\ue007": "Enter", "\ue00d": " " };

const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath,
    headless: false, // WebGL 2 needs a real window (the caller's Xvfb screen)
    defaultViewport: { width: Number(width), height: Number(height) },
    args: [`--width=${width}`, `--height=${height}`],
    // Switches the pages' JavaScript off; puppeteer's own scripts still run.
    extraPrefsFirefox: scripts === "no-scripts" ? { "javascript.enabled": false } : {},
    protocolTimeout: 180000,
});
const page = await browser.newPage();
page.setDefaultTimeout(180000);
let errors = [];
page.on("console", (message) => {
    // WebGL reports a call on an object of another context as a warning, and draws nothing.
    if (message.type() === "error" || (message.type().startsWith("warn") && message.text().includes("WebGL")))
        errors.push(message.text());
});
page.on("pageerror", (error) => errors.push(`Uncaught ${error.message ?? error}`));

let otherTab = null;

const commands = {
    get: ({ url }) => page.goto(url).then(() => null),
    execute: ({ script, args }) => page.evaluate((body, values) => new Function(body)(...values), script, args),
    click: ({ css }) => page.click(css),
    press: ({ key }) => page.keyboard.press(KEYS[key] ?? key),
    preload: ({ source }) => page.evaluateOnNewDocument(source).then(() => null),
    screenshot: () => page.screenshot({ encoding: "base64" }),
    openOtherTab: async () => {
        otherTab = await browser.newPage();
        await otherTab.bringToFront();
        return null;
    },
    closeOtherTab: async () => {
        await otherTab.close();
        otherTab = null;
        await page.bringToFront();
        return null;
    },
    consoleErrors: () => {
        const taken = errors;
        errors = [];
        return taken;
    },
};

const answer = (reply) => process.stdout.write(JSON.stringify(reply) + "\n");
answer({ value: "ready" });
for await (const line of readline.createInterface({ input: process.stdin })) {
    const command = JSON.parse(line);
    if (command.op === "close") break;
    try {
        answer({ value: (await commands[command.op](command)) ?? null });
    } catch (error) {
        answer({ error: String(error?.message ?? error) });
    }
}
await browser.close();

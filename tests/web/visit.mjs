// Plays the browser version in Debian's Chromium, headless, as a child on a phone and on a tablet
// would: by touch at the places the page's test hook reports. A visit accepts the grown-ups'
// consent, goes from the menu through the map to the fruit aisle, drags five groceries into the
// cart, checks out at the cashier (weigh, tag, stamp, ring up, bag, pay), and reloads to see the
// saved state kept; then it plays once more offline from the service worker's cache.
//
//   node tests/web/visit.mjs [SITE]     default build/web/site (tools/web/build_site.sh makes it)
//
// CHROMIUM names the browser (default /usr/bin/chromium, else chromium on PATH). Screenshots go
// to build/web/screens/. The figures (sizes, time to the first frame, frame times) are printed
// and kept in build/web/figures.json.
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.resolve(process.argv[2] || path.join(root, "build/web/site"));
const screens = path.join(root, "build/web/screens");
const sizes = [
  { width: 844, height: 390 },
  { width: 1180, height: 820 },
];

class VisitError extends Error {}
const fail = (text) => {
  throw new VisitError(text);
};

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  if (existsSync("/usr/bin/chromium")) return "/usr/bin/chromium";
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    return fail("no Chromium: install it with apt-get install -y chromium, or name it in CHROMIUM");
  }
}

function checkSite() {
  for (const file of ["index.html", "supermarket.js", "supermarket.wasm", "content/index.json", "assets/sprites/index.json"])
    if (!existsSync(path.join(site, file)))
      fail(`the site in ${site} has no ${file}: build it with tools/web/build_site.sh` +
           (file.startsWith("supermarket") ? " (the program comes from tools/web/build_wasm.sh)" : ""));
}

// The loopback server of `tools/setup.sh run --web`, on a free port.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(root, "tools/web/serve.py"), "--port", "0", site], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    let seen = "";
    server.stdout.on("data", (chunk) => {
      seen += chunk;
      const address = seen.match(/(http:\/\/127\.0\.0\.1:\d+\/)/);
      if (address) resolve({ server, address: address[1] });
    });
    server.on("exit", (code) => reject(new VisitError(`the server ended (${code}) before it served: ${seen}`)));
  });
}

// The build's hash and file list that tools/web/build_site.sh put into the service worker.
function builtWorker() {
  const text = readFileSync(path.join(site, "sw.js"), "utf8");
  const start = text.indexOf("const QUILLFERN_BUILD = ");
  if (start < 0) fail(`${site}/sw.js has no build list: make the site with tools/web/build_site.sh`);
  const json = text.slice(start + "const QUILLFERN_BUILD = ".length, text.indexOf(";\n", start));
  return JSON.parse(json);
}

// --- figures ---

function filesUnder(folder) {
  const out = [];
  for (const name of readdirSync(folder)) {
    const full = path.join(folder, name);
    if (statSync(full).isDirectory()) out.push(...filesUnder(full));
    else out.push(full);
  }
  return out;
}

const gzipped = (files) => files.reduce((sum, f) => sum + gzipSync(readFileSync(f), { level: 9 }).length, 0);
const megabytes = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;

function sizeFigures() {
  const all = filesUnder(site);
  const wasm = gzipped([path.join(site, "supermarket.wasm")]);
  const assets = gzipped(all.filter((f) => f !== path.join(site, "supermarket.wasm")));
  return { wasm, assets, total: wasm + assets };
}

function frameFigures(intervals) {
  if (intervals.length === 0) return null;
  const sorted = [...intervals].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = intervals.reduce((a, b) => a + b, 0) / intervals.length;
  return { count: intervals.length, mean, median: at(0.5), p95: at(0.95), worst: sorted[sorted.length - 1] };
}

// --- the page, by touch ---

class Visit {
  constructor(page, cdp, label) {
    this.page = page;
    this.cdp = cdp;
    this.label = label;
    this.errors = [];
    page.on("pageerror", (e) => this.errors.push(`page error: ${e.message}`));
    page.on("console", (m) => {
      if (m.type() === "error") this.errors.push(m.text());
    });
  }

  // What the page said went wrong, for the reason of a failure.
  said() {
    return this.errors.length ? ` (the page said: ${this.errors.slice(0, 3).join("; ")})` : "";
  }

  scene() {
    return this.page.evaluate(() => (window.quillfern ? window.quillfern.scene() : ""));
  }

  async waitScene(name, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    let now = "";
    while (Date.now() < end) {
      now = await this.scene();
      if (now === name) return;
      await this.page.waitForTimeout(100);
    }
    fail(`${this.label}: the scene ${name} did not come within ${seconds} s (the scene is "${now}")${this.said()}`);
  }

  async rect(nodePath) {
    const r = await this.page.evaluate((p) => window.quillfern.nodeRect(p), nodePath);
    if (!r) fail(`${this.label}: no node ${nodePath} in the scene "${await this.scene()}"${this.said()}`);
    return r;
  }

  async at(nodePath) {
    const r = await this.rect(nodePath);
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }

  touch(type, point) {
    return this.cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: type === "touchEnd" ? [] : [{ x: point.x, y: point.y, id: 1, radiusX: 8, radiusY: 8, force: 1 }],
    });
  }

  async tap(nodePath) {
    const p = await this.at(nodePath);
    await this.page.touchscreen.tap(p.x, p.y);
    await this.page.waitForTimeout(150);
  }

  // A finger from one point to another, a move each frame, as the desktop's scripted drags.
  async drag(from, to, steps = 12) {
    await this.touch("touchStart", from);
    await this.page.waitForTimeout(50);
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.touch("touchMove", { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
      await this.page.waitForTimeout(16);
    }
    await this.page.waitForTimeout(50);
    await this.touch("touchEnd", to);
    await this.page.waitForTimeout(150);
  }

  async hold(nodePath, ms) {
    const p = await this.at(nodePath);
    await this.touch("touchStart", p);
    await this.page.waitForTimeout(ms);
    await this.touch("touchEnd", p);
  }

  async shoot(name) {
    const file = path.join(screens, `${name}-${this.label}.png`);
    await this.page.screenshot({ path: file });
    return file;
  }

  wait(ms) {
    return this.page.waitForTimeout(ms);
  }

  // The files of the data folder as IndexedDB keeps them, with their change times.
  savedFiles() {
    return this.page.evaluate(
      () =>
        new Promise((resolve) => {
          const open = indexedDB.open("/data");
          open.onerror = () => resolve({});
          open.onsuccess = () => {
            const db = open.result;
            if (!db.objectStoreNames.contains("FILE_DATA")) return resolve({});
            const out = {};
            const cursor = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
            cursor.onsuccess = () => {
              const c = cursor.result;
              if (!c) return resolve(out);
              if (c.value && c.value.contents) out[c.key] = Number(c.value.timestamp);
              c.continue();
            };
            cursor.onerror = () => resolve(out);
          };
        }),
    );
  }
}

const A = "Canvas/Main/Aisle/";
const C = "Canvas/Main/Cashier/";

async function openGame(visit, url, firstStart, reload = false) {
  const started = Date.now();
  if (reload) await visit.page.reload();
  else await visit.page.goto(url);
  const end = started + 30000;
  while (!(await visit.page.evaluate(() => !!window.quillfern && window.quillfern.frames() > 0))) {
    if (Date.now() > end) fail(`${visit.label}: no frame was drawn within 30 s of opening ${url}${visit.said()}`);
    await visit.wait(20);
  }
  const firstFrameMs = await visit.page.evaluate(() => window.quillfern.firstFrameMs());
  if (firstStart) {
    // A grown-up accepts the privacy policy over the welcome picture.
    await visit.wait(1800);
    await visit.tap("Engine/PrivacyPolicy/Content/Panel/Accept");
  }
  await visit.waitScene("Menu");
  return firstFrameMs > 0 ? firstFrameMs : Date.now() - started;
}

async function shopTheFruitAisle(visit) {
  await visit.tap("Canvas/Play");
  await visit.waitScene("Map");
  await visit.wait(1000);
  await visit.tap("Canvas/Main/Map/Fruit");
  await visit.waitScene("AisleFruit");
  await visit.wait(1200);
  await visit.shoot("aisle");
  const cart = await visit.at(A + "Cart");
  for (const rack of ["R0", "R0", "R1"]) {
    await visit.drag(await visit.at(A + "Bg/" + rack), cart);
    await visit.wait(300);
  }
  // Along the aisle to the groceries further on.
  await visit.hold(A + "Forward", 2000);
  for (const rack of ["R5", "R4"]) {
    await visit.drag(await visit.at(A + "Bg/" + rack), await visit.at(A + "Cart"));
    await visit.wait(300);
  }
  // Five in the cart finish the aisle, and the map opens again.
  await visit.waitScene("Map", 10);
}

async function checkOutAtTheCashier(visit) {
  await visit.wait(1000);
  await visit.tap("Canvas/Main/Map/Checkout");
  await visit.waitScene("Cashier", 10);
  const bags = 5;
  // The bag at the head of the queue stops at the same place on the conveyor each time.
  await visit.wait(2000);
  const spot = await visit.at(C + "Bags/Bag");
  const scale = await visit.at(C + "Scale");
  for (let i = 0; i < bags; ++i) {
    await visit.drag(spot, scale);
    await visit.wait(500);
    // One of the three price tags shows the grocery; the others only sound wrong.
    for (let k = 0; k < 3; ++k) {
      await visit.tap(C + "Choice" + k);
      await visit.wait(450);
    }
    await visit.drag(await visit.at(C + "Stamp"), scale);
    await visit.wait(2800);
  }
  await visit.wait(1000);
  const taggedSpot = await visit.at(C + "Tagged/Tagged");
  const register = await visit.at(C + "RegisterArea");
  const plastic = await visit.at(C + "Plastic");
  for (let i = 0; i < bags; ++i) {
    await visit.drag(taggedSpot, register);
    await visit.wait(500);
    for (const key of ["K2", "K5"]) {
      await visit.tap(C + "Register/" + key);
      await visit.wait(300);
    }
    await visit.tap(C + "Register/Total");
    await visit.wait(300);
    // Rung up, it waits on the register for the bag.
    await visit.drag(register, plastic);
    await visit.wait(2200);
  }
  // The pad asks for what was rung up: 25 cents a grocery.
  await visit.wait(800);
  for (const digit of String(25 * bags)) {
    await visit.tap(C + "Pad/P" + digit);
    await visit.wait(300);
  }
  await visit.tap(C + "Pad/Submit");
  await visit.waitScene("Map", 12);
}

async function play(browser, url, size, figures) {
  const label = `${size.width}x${size.height}`;
  const context = await browser.newContext({ viewport: size, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const visit = new Visit(page, await context.newCDPSession(page), label);

  try {
    await visitOnce(visit, url, context, figures);
  } catch (e) {
    // What the screen showed when it went wrong.
    await visit.shoot("failed").catch(() => {});
    throw e;
  }
  await context.close();
}

async function visitOnce(visit, url, context, figures) {
  const { page, label } = visit;
  rmSync(path.join(screens, `failed-${label}.png`), { force: true });
  const firstFrameMs = await openGame(visit, url, true);
  await visit.wait(800);
  await visit.shoot("menu");
  // Frame times while playing, measured in the page.
  await page.evaluate(() => {
    window.__intervals = [];
    let last;
    const tick = (t) => {
      if (last !== undefined) window.__intervals.push(t - last);
      last = t;
      window.__tick = requestAnimationFrame(tick);
    };
    window.__tick = requestAnimationFrame(tick);
  });
  await shopTheFruitAisle(visit);
  await checkOutAtTheCashier(visit);
  const intervals = await page.evaluate(() => window.__intervals);
  await visit.wait(1500);

  // The consent and the saves are on IndexedDB: a reload asks nothing and finds them.
  const saved = await visit.savedFiles();
  if (Object.keys(saved).length === 0) fail(`${label}: nothing of the data folder is on IndexedDB after the visit`);
  await openGame(visit, url, false, true);
  const again = await visit.savedFiles();
  for (const [file, time] of Object.entries(saved))
    if (again[file] === undefined || again[file] < time) fail(`${label}: the saved ${file} was lost on reload`);
  await visit.tap("Canvas/Play");
  await visit.waitScene("Map");

  // A visit online goes without a single error: a missing picture or file is one.
  if (visit.errors.length)
    fail(`${label}: the page reported ${visit.errors.length} errors, the first: ${visit.errors[0]}`);

  // Once the service worker holds the build, the game plays without the network (what
  // wants the network, such as the other games' offers, may complain).
  await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
  const build = builtWorker();
  const cached = await page.evaluate(async (name) => {
    const names = await caches.keys();
    if (!names.includes(name)) return { names };
    const keys = await (await caches.open(name)).keys();
    return { names, files: keys.map((r) => decodeURIComponent(new URL(r.url).pathname)) };
  }, "quillfern-" + build.hash);
  if (!cached.files) fail(`${label}: no cache of build ${build.hash} (caches: ${cached.names.join(", ") || "none"})`);
  const missing = build.files.filter((f) => !cached.files.includes("/" + f.replace(/^\.\//, "")));
  if (missing.length) fail(`${label}: the service worker did not keep ${missing.length} files, the first ${missing[0]}`);
  await context.setOffline(true);
  await openGame(visit, url, false, true);
  await context.setOffline(false);
  const pageErrors = visit.errors.filter((e) => e.startsWith("page error"));
  if (pageErrors.length) fail(`${label}: offline, ${pageErrors[0]}`);
  figures.push({ label, firstFrameMs, frames: frameFigures(intervals), saved: Object.keys(saved) });
}

async function main() {
  checkSite();
  mkdirSync(screens, { recursive: true });
  const { server, address } = await serve();
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // As root on a CI machine Chromium has no sandbox to start.
    args: ["--no-sandbox", "--disable-dev-shm-usage", "--autoplay-policy=no-user-gesture-required"],
  });
  const figures = [];
  try {
    for (const size of sizes) {
      await play(browser, address, size, figures);
      console.log(`web visit at ${size.width}x${size.height}: passed`);
    }
  } finally {
    await browser.close();
    server.kill();
  }
  const s = sizeFigures();
  console.log(`figures: wasm ${megabytes(s.wasm)} gzip; every other file ${megabytes(s.assets)} gzip; ` +
              `${megabytes(s.total)} in all`);
  for (const f of figures) {
    const fr = f.frames;
    console.log(`figures ${f.label}: first frame ${Math.round(f.firstFrameMs)} ms; ` +
                (fr ? `frame time mean ${fr.mean.toFixed(1)} ms (${(1000 / fr.mean).toFixed(0)} fps), ` +
                      `median ${fr.median.toFixed(1)}, p95 ${fr.p95.toFixed(1)}, worst ${fr.worst.toFixed(1)} ms ` +
                      `over ${fr.count} frames` : "no frame times"));
  }
  const kept = path.join(root, "build/web/figures.json");
  writeFileSync(kept, JSON.stringify({ gzipBytes: s, visits: figures }, null, 1) + "\n");
  console.log(`screenshots in ${screens}, figures in ${kept}`);
}

main().catch((e) => {
  console.error(`web visit: ${e instanceof VisitError ? e.message : e.stack || e}`);
  process.exit(1);
});

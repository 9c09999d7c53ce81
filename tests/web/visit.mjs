// Plays the browser version in Debian's Chromium, headless, as a child on a phone and on a tablet
// would: by touch at the places the page's test hook reports. A visit accepts the grown-ups'
// consent, goes from the menu through the map to the fruit aisle, drags five groceries into the
// cart, checks out at the cashier (weigh, tag, stamp, ring up, bag, pay), and reloads to see the
// saved state kept; then it plays once more offline from the service worker's cache.
// Then: every scene at every screen shape (every control on the screen, or the picture that
// asks to turn the device), a Free Play arrangement kept over a reload half a second after a
// drop, a first and a second visit over a slow link, and the frame rate while dragging on a
// CPU slowed four and six times.
//
//   node tests/web/visit.mjs [SITE]     default build/web/site (tools/web/build_site.sh makes it)
//
// CHROMIUM names the browser (default /usr/bin/chromium, else chromium on PATH). Screenshots go
// to build/web/screens/. The figures (sizes, time to the first frame, frame times) are printed
// and kept in build/web/figures.json.
import { spawn, execFileSync } from "node:child_process";
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.resolve(process.argv[2] || path.join(root, "build/web/site"));
const screens = path.join(root, "build/web/screens");
const sizes = [
  { width: 844, height: 390 },
  { width: 1180, height: 820 },
];
// 4:3, 16:10, 16:9 and 2.2:1 lying down (the last a phone with a notch on its side and a home
// bar below); a phone and a tablet held upright.
const shapes = [
  { width: 1024, height: 768 },
  { width: 1280, height: 800 },
  { width: 1280, height: 720 },
  { width: 915, height: 412, insets: { top: 0, left: 44, bottom: 21, right: 44 } },
  { width: 375, height: 667 },
  { width: 1024, height: 1366 },
];
// A phone's slow link: 1.6 Mbit/s down, 750 kbit/s up, 150 ms there and back.
const slowLink = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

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
function serve(folder = site) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(root, "tools/web/serve.py"), "--port", "0", folder], {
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

const megabytes = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
// What a browser that takes brotli downloads for a file: the .br beside it where there is one.
const served = (f) => statSync(existsSync(f + ".br") ? f + ".br" : f).size;
const sum = (files, size) => files.reduce((total, f) => total + size(f), 0);

function sizeFigures() {
  const all = filesUnder(site).filter((f) => !/\.(gz|br)$/.test(f));
  const rel = (f) => path.relative(site, f).split(path.sep).join("/");
  // What the page fetches before its first frame.
  const start = all.filter((f) => /^(index\.html|supermarket\.(js|wasm)|pwa\.js|manifest\.webmanifest|content\/.*|assets\/(sprites|sounds)\/index\.json|assets\/fonts\/.*\.(ttf|otf|json))$/.test(rel(f)));
  const wasm = path.join(site, "supermarket.wasm");
  return {
    wasm: served(wasm),
    wasmPlain: statSync(wasm).size,
    start: sum(start, served),
    startPlain: sum(start, (f) => statSync(f).size),
    total: sum(all, served),
    totalPlain: sum(all, (f) => statSync(f).size),
  };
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
      // A sound context made before a touch is refused with a warning.
      if (m.type() === "warning" && /AudioContext/.test(m.text())) this.errors.push(m.text());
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

  // Asks for a scene, as the map's doors lead, without waiting for it.
  load(scene) {
    return this.page.evaluate((name) => Module.ccall("hv_test_load_scene", "number", ["string"], [name]), scene);
  }

  // Straight into a scene.
  async open(scene) {
    await this.load(scene);
    await this.waitScene(scene);
  }

  // The active controls with their boxes in client CSS pixels.
  controls() {
    return this.page.evaluate(() => {
      const list = JSON.parse(Module.ccall("hv_test_controls", "string", [], []));
      const canvas = document.getElementById("quillfern");
      const r = canvas.getBoundingClientRect();
      const kx = r.width / canvas.width, ky = r.height / canvas.height;
      return list.map(({ path, box }) => ({
        path,
        x: r.left + box[0] * kx,
        y: r.top + (canvas.height - box[3]) * ky,
        width: (box[2] - box[0]) * kx,
        height: (box[3] - box[1]) * ky,
      }));
    });
  }

  turnPictureShows() {
    return this.page.evaluate(() => {
      const turn = document.getElementById("quillfern-turn");
      if (!turn || turn.hidden) return false;
      const r = turn.getBoundingClientRect();
      return r.width >= window.innerWidth - 1 && r.height >= window.innerHeight - 1 &&
             document.elementFromPoint(window.innerWidth / 2, window.innerHeight / 2)?.closest("#quillfern-turn") !== null;
    });
  }

  frames() {
    return this.page.evaluate(() => window.quillfern.frames());
  }

  // Frame intervals in the page while `during` runs.
  async frameTimes(during) {
    await this.page.evaluate(() => {
      window.__intervals = [];
      let last;
      const tick = (t) => {
        if (last !== undefined) window.__intervals.push(t - last);
        last = t;
        window.__tick = requestAnimationFrame(tick);
      };
      window.__tick = requestAnimationFrame(tick);
    });
    await during();
    return this.page.evaluate(() => {
      cancelAnimationFrame(window.__tick);
      return window.__intervals;
    });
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
  const intervals = await visit.frameTimes(async () => {
    await shopTheFruitAisle(visit);
    await checkOutAtTheCashier(visit);
  });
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

// The scenes of the build list, the first (which only hands over) left out.
function builtScenes() {
  const text = readFileSync(path.join(site, "content/build.json"), "utf8").replace(/^\s*\/\/.*$/gm, "");
  return JSON.parse(text).scenes.slice(1);
}

const phone = (size) => ({ viewport: size, deviceScaleFactor: 2, hasTouch: true, isMobile: true });

async function withVisit(browser, options, label, body) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const visit = new Visit(page, await context.newCDPSession(page), label);
  rmSync(path.join(screens, `failed-${label}.png`), { force: true });
  try {
    return await body(visit, context);
  } catch (e) {
    await visit.shoot("failed").catch(() => {});
    throw e;
  } finally {
    await context.close();
  }
}

// Every control of every scene inside the part of the screen clear of the insets, with nothing
// of the page over it; held upright, the turn picture instead, and the game waiting behind it.
async function sweepShape(browser, url, shape) {
  const label = `${shape.width}x${shape.height}`;
  const size = { width: shape.width, height: shape.height };
  await withVisit(browser, phone(size), label, async (visit) => {
    const { page } = visit;
    if (shape.insets) await visit.cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: shape.insets });
    if (shape.height > shape.width) {
      await page.goto(url);
      const end = Date.now() + 30000;
      while (!(await page.evaluate(() => !!window.quillfern && window.quillfern.running()))) {
        if (Date.now() > end) fail(`${label}: the game did not start within 30 s${visit.said()}`);
        await visit.wait(50);
      }
      await visit.wait(800);
      if (!(await visit.turnPictureShows())) fail(`${label}: held upright, no picture asks to turn the device`);
      await visit.shoot("turn");
      const before = await visit.frames();
      await visit.wait(600);
      if ((await visit.frames()) !== before) fail(`${label}: the game ran on behind the turn picture`);
      // Turned on its side, the game goes on where it was: the grown-ups' consent, then the menu.
      await page.setViewportSize({ width: shape.height, height: shape.width });
      await visit.wait(400);
      if (await visit.turnPictureShows()) fail(`${label}: the turn picture stayed after the device was turned`);
      await visit.wait(1800);
      await visit.tap("Engine/PrivacyPolicy/Content/Panel/Accept");
      await visit.waitScene("Menu");
      return;
    }
    await openGame(visit, url, true);
    if (shape.insets) {
      const safe = await page.evaluate(() => Quillfern.safeArea());
      const i = shape.insets;
      if (Math.abs(safe.x - i.left) > 0.5 || Math.abs(safe.width - (shape.width - i.left - i.right)) > 0.5 ||
          Math.abs(safe.height - (shape.height - i.top - i.bottom)) > 0.5)
        fail(`${label}: the page did not keep clear of the insets ${JSON.stringify(i)} (its safe area ${JSON.stringify(safe)})`);
    }
    let seen = 0;
    for (const scene of builtScenes()) {
      await visit.open(scene);
      // What slides or pops in when a scene opens comes to rest.
      await visit.wait(2500);
      const controls = await visit.controls();
      seen += controls.length;
      const safe = await page.evaluate(() => Quillfern.safeArea());
      for (const c of controls) {
        const inside = c.x >= safe.x - 0.5 && c.y >= safe.y - 0.5 && c.x + c.width <= safe.x + safe.width + 0.5 &&
                       c.y + c.height <= safe.y + safe.height + 0.5;
        if (!inside)
          fail(`${label}: in ${scene}, ${c.path} at ${Math.round(c.x)},${Math.round(c.y)} ` +
               `${Math.round(c.width)}x${Math.round(c.height)} is not wholly on the screen`);
        const onTop = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.id || "", {
          x: c.x + c.width / 2,
          y: c.y + c.height / 2,
        });
        if (onTop !== "quillfern") fail(`${label}: in ${scene}, the page's "${onTop}" covers ${c.path}`);
      }
      await visit.shoot(`shape-${scene}`);
    }
    // The scenes of dragging alone have no buttons; the others do.
    if (seen === 0) fail(`${label}: no scene showed a control`);
    // The checkouts complain, rightly, that they were opened with nothing shopped; the page
    // itself must not fail.
    const pageErrors = visit.errors.filter((e) => e.startsWith("page error"));
    if (pageErrors.length) fail(`${label}: ${pageErrors[0]}`);
  });
}

// Where a Free Play grocery is: the node it hangs under now and its box on the page.
async function spotOf(visit, name) {
  return visit.page.evaluate((n) => {
    for (const parent of ["Canvas/Main/Loose/", "Canvas/Main/RedBasket/Inside/", "Canvas/Main/BlueBasket/Inside/",
                          "Canvas/Main/Shelf/Top/", "Canvas/Main/Shelf/Middle/", "Canvas/Main/Shelf/Bottom/"]) {
      const r = window.quillfern.nodeRect(parent + n);
      if (r) return { parent, x: Math.round(r.x), y: Math.round(r.y) };
    }
    return null;
  }, name);
}

function sameSpot(label, name, before, after) {
  const near = before && after && before.parent === after.parent && Math.abs(before.x - after.x) <= 2 &&
               Math.abs(before.y - after.y) <= 2;
  if (!near) fail(`${label}: the ${name} was at ${JSON.stringify(before)} and came back at ${JSON.stringify(after)}`);
}

// Groceries put somewhere in Free Play are there again after a reload half a second after the
// drop, and after the tab's renderer is killed a second after one (no page-hide, no unload).
async function freePlayReload(browser, url) {
  await withVisit(browser, phone({ width: 1180, height: 820 }), "freeplay-reload", async (visit, context) => {
    await openGame(visit, url, true);
    await visit.open("FreePlay");
    await visit.wait(1500);
    const start = await spotOf(visit, "Apple");
    await visit.drag(await visit.at("Canvas/Main/Loose/Apple"), await visit.at("Canvas/Main/Shelf/Middle"));
    // visit.drag waits 150 ms after the finger lifts.
    await visit.wait(350);
    const dropped = await spotOf(visit, "Apple");
    await openGame(visit, url, false, true);
    await visit.open("FreePlay");
    await visit.wait(1000);
    const kept = await spotOf(visit, "Apple");
    if (JSON.stringify(start) === JSON.stringify(kept)) fail(`freeplay-reload: the apple was not moved (${JSON.stringify(start)})`);
    sameSpot("freeplay-reload, reloaded 0.5 s after the drop", "apple", dropped, kept);

    await visit.drag(await visit.at("Canvas/Main/Loose/Banana"), await visit.at("Canvas/Main/BlueBasket/Inside"));
    await visit.wait(1000);
    const banana = await spotOf(visit, "Banana");
    // The renderer goes at once; the answer never comes.
    const crashed = new Promise((resolve) => visit.page.once("crash", resolve));
    visit.cdp.send("Page.crash").catch(() => {});
    await crashed;
    const page = await context.newPage();
    const again = new Visit(page, await context.newCDPSession(page), "freeplay-reload");
    await openGame(again, url, false);
    await again.open("FreePlay");
    await again.wait(1000);
    sameSpot("freeplay-reload, the tab killed 1 s after the drop", "banana", banana, await spotOf(again, "Banana"));
    // The browser's back, on a phone a swipe from the edge, stays in the game.
    await again.page.goBack();
    await again.wait(500);
    const stayed = await again.page.evaluate(() => !!window.quillfern && window.quillfern.running() && !!(history.state && history.state.quillfern));
    if (!stayed) fail("freeplay-reload: the browser's back left the game");
  });
}

// The offline copy over time, on a copy of the site: the browser throws the cache away and the
// worker fills it again when the menu shows; a new build waits during an activity and takes over
// at the map.
async function offlineCopy(browser) {
  const copy = path.join(root, "build/web/site-copy");
  rmSync(copy, { recursive: true, force: true });
  cpSync(site, copy, { recursive: true });
  const { server, address } = await serve(copy);
  const label = "offline-copy";
  try {
    await withVisit(browser, phone({ width: 1180, height: 820 }), label, async (visit, context) => {
      const { page } = visit;
      const build = builtWorker();
      const cacheFiles = (name) =>
        page.evaluate(async (n) => ((await caches.keys()).includes(n) ? (await (await caches.open(n)).keys()).length : -1), name);
      const filled = async (name, seconds, what) => {
        const end = Date.now() + seconds * 1000;
        let n = -1;
        while (Date.now() < end) {
          n = await cacheFiles(name);
          if (n >= build.files.length) return;
          await visit.wait(250);
        }
        const state = await page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          return { scene: window.quillfern.scene(), caches: await caches.keys(),
                   worker: r ? [!!r.installing, !!r.waiting, !!r.active] : null };
        });
        fail(`${label}: the cache ${name} holds ${n} of ${build.files.length} files after ${seconds} s (${what}; ${JSON.stringify(state)})`);
      };
      await openGame(visit, address, true);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await filled("quillfern-" + build.hash, 30, "the first visit");

      // Thrown away while the worker stays: back at the menu, the worker fills it again.
      await page.evaluate((n) => caches.delete(n), "quillfern-" + build.hash);
      await openGame(visit, address, false, true);
      await filled("quillfern-" + build.hash, 30, "thrown away");
      await context.setOffline(true);
      await openGame(visit, address, false, true);
      await context.setOffline(false);

      // A new build: found at the map, it waits through an aisle, and takes over at the map.
      const next = build.hash + "-next";
      const worker = path.join(copy, "sw.js");
      writeFileSync(worker, readFileSync(worker, "utf8").replace(`"hash": "${build.hash}"`, `"hash": "${next}"`));
      for (const f of [worker + ".br", worker + ".gz"]) rmSync(f, { force: true });
      await visit.open("Map");
      await filled("quillfern-" + next, 30, "a new build");
      const waiting = await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting);
      if (!waiting) fail(`${label}: the new build's worker is not waiting`);
      await visit.open("AisleFruit");
      await visit.wait(2000);
      if ((await visit.scene()) !== "AisleFruit") fail(`${label}: the new build cut the aisle short`);
      // The new build may reload the page as soon as the map shows, before a poll could see it,
      // so only the menu after the reload is waited for.
      await visit.load("Map");
      // The page starts again on the new build and comes back to the menu.
      const end = Date.now() + 20000;
      let active = "";
      while (Date.now() < end) {
        active = await page
          .evaluate(async () => {
            const r = await navigator.serviceWorker.getRegistration();
            return r && r.active && !r.waiting && window.quillfern && window.quillfern.scene() === "Menu" ? "menu" : "";
          })
          .catch(() => "");
        if (active) break;
        await visit.wait(200);
      }
      if (!active) fail(`${label}: the new build did not take over at the map`);
      const names = await page.evaluate(() => caches.keys());
      if (!names.includes("quillfern-" + next) || names.includes("quillfern-" + build.hash))
        fail(`${label}: after the new build took over the caches are ${names.join(", ")}`);
    });
  } finally {
    server.kill();
    rmSync(copy, { recursive: true, force: true });
  }
}

// A first and a second visit over a phone's slow link: when the loading picture shows, the
// first frame, and the menu (after the consent on the first).
async function slowVisits(browser, url, figures) {
  await withVisit(browser, phone({ width: 915, height: 412 }), "slow-link", async (visit) => {
    await visit.cdp.send("Network.enable");
    await visit.cdp.send("Network.emulateNetworkConditions", slowLink);
    const runs = [];
    for (const first of [true, false]) {
      const started = Date.now();
      const firstFrameMs = await openGame(visit, url, first, !first);
      const menuMs = Date.now() - started;
      const loadingMs = await visit.page.evaluate(() => {
        const paint = performance.getEntriesByName("first-contentful-paint")[0];
        return paint ? paint.startTime : null;
      });
      runs.push({ visit: first ? "cold" : "warm", loadingMs, firstFrameMs, menuMs });
      if (loadingMs === null || loadingMs > 1500)
        fail(`slow link, ${first ? "first" : "second"} visit: the loading picture showed after ${loadingMs} ms (at most 1500)`);
      if (menuMs > 10000) fail(`slow link, ${first ? "first" : "second"} visit: the menu came after ${menuMs} ms (at most 10000)`);
      // The menu starts the offline copy; the second visit finds it.
      if (first) {
        await visit.wait(500);
        await visit.page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
      }
    }
    figures.slowLink = runs;
  });
}

// Frame rate while a finger drags a grocery round and round, on a CPU slowed 4× and 6×.
async function throttledDrag(browser, url, figures) {
  await withVisit(browser, phone({ width: 915, height: 412 }), "throttled", async (visit) => {
    await openGame(visit, url, true);
    await visit.open("FreePlay");
    await visit.wait(1500);
    const centre = await visit.at("Canvas/Main/Loose/Cheese");
    const circle = async (ms) => {
      const end = Date.now() + ms;
      for (let i = 0; Date.now() < end; ++i) {
        const a = i / 10;
        await visit.touch("touchMove", { x: centre.x + 60 * Math.cos(a), y: centre.y + 40 * Math.sin(a) });
        await visit.wait(16);
      }
    };
    figures.throttled = [];
    for (const rate of [4, 6]) {
      await visit.cdp.send("Emulation.setCPUThrottlingRate", { rate });
      await visit.touch("touchStart", centre);
      // The canvas finds its size for this machine first.
      await circle(4000);
      const intervals = await visit.frameTimes(() => circle(4000));
      await visit.touch("touchEnd", centre);
      await visit.cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
      const canvas = await visit.page.evaluate(() => {
        const c = document.getElementById("quillfern");
        return c.width * c.height;
      });
      const f = frameFigures(intervals);
      figures.throttled.push({ rate, fps: 1000 / f.median, p95: f.p95, canvasPixels: canvas });
      if (rate === 4 && 1000 / f.median < 58)
        fail(`at ${rate}× CPU throttling, ${(1000 / f.median).toFixed(1)} fps median while dragging (at least 58)`);
      await visit.wait(1500);
    }
  });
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
  const more = {};
  const only = process.env.VISIT_ONLY ? process.env.VISIT_ONLY.split(",") : null;
  const part = (name) => !only || only.includes(name);
  try {
    if (part("visit"))
      for (const size of sizes) {
        await play(browser, address, size, figures);
        console.log(`web visit at ${size.width}x${size.height}: passed`);
      }
    if (part("shapes"))
      for (const shape of shapes) {
        await sweepShape(browser, address, shape);
        console.log(`every scene at ${shape.width}x${shape.height}: passed`);
      }
    if (part("reload")) {
      await freePlayReload(browser, address);
      console.log("free play kept over a reload half a second after a drop: passed");
    }
    if (part("offline")) {
      await offlineCopy(browser);
      console.log("the offline copy filled again after the browser dropped it, and a new build taken at the map: passed");
    }
    if (part("slow")) {
      await slowVisits(browser, address, more);
      console.log("first and second visit over a slow link: passed");
    }
    if (part("throttled")) {
      await throttledDrag(browser, address, more);
      console.log("frame rate while dragging on a slowed CPU: passed");
    }
  } finally {
    await browser.close();
    server.kill();
  }
  const s = sizeFigures();
  console.log(`figures, as served compressed (plain in brackets): wasm ${megabytes(s.wasm)} (${megabytes(s.wasmPlain)}); ` +
              `start files ${megabytes(s.start)} (${megabytes(s.startPlain)}); every file ${megabytes(s.total)} (${megabytes(s.totalPlain)})`);
  for (const f of figures) {
    const fr = f.frames;
    console.log(`figures ${f.label}: first frame ${Math.round(f.firstFrameMs)} ms; ` +
                (fr ? `frame time mean ${fr.mean.toFixed(1)} ms (${(1000 / fr.mean).toFixed(0)} fps), ` +
                      `median ${fr.median.toFixed(1)}, p95 ${fr.p95.toFixed(1)}, worst ${fr.worst.toFixed(1)} ms ` +
                      `over ${fr.count} frames` : "no frame times"));
  }
  for (const r of more.slowLink || [])
    console.log(`figures slow link, ${r.visit}: loading picture ${Math.round(r.loadingMs)} ms, first frame ` +
                `${Math.round(r.firstFrameMs)} ms, menu ${r.menuMs} ms`);
  for (const t of more.throttled || [])
    console.log(`figures ${t.rate}x CPU: ${t.fps.toFixed(1)} fps median while dragging, p95 ${t.p95.toFixed(1)} ms, ` +
                `canvas ${(t.canvasPixels / 1e6).toFixed(2)} MP`);
  const kept = path.join(root, "build/web/figures.json");
  writeFileSync(kept, JSON.stringify({ servedBytes: s, visits: figures, ...more }, null, 1) + "\n");
  console.log(`screenshots in ${screens}, figures in ${kept}`);
}

main().catch((e) => {
  console.error(`web visit: ${e instanceof VisitError ? e.message : e.stack || e}`);
  process.exit(1);
});

// The page side of the browser backend, run before the program: it loads the content into
// memory and the saved data from IndexedDB, then starts the program, and feeds it the page's
// pointers, keys, size and visibility. glue.js is what the program calls back.
var Quillfern = {
  canvas: null,
  ctx: null,
  sprites: {},   // assets/sprites/index.json
  sounds: {},    // assets/sounds/index.json
  images: {},    // name -> {img, ready, failed}
  tinted: {},    // name and colour -> canvas
  tintedCount: 0,
  pixels: {},    // pictures made at run time
  exact: {},     // pictures made at the pixel size they are shown at, with when last drawn
  exactAsked: {},
  exactCount: 0,
  textLines: {}, // wrapped labels
  textLinesCount: 0,
  fontFamily: 'sans-serif',
  frames: 0,
  firstFrameMs: 0,
  running: false,
  scene: '',
  waiting: false, // hidden, or held upright: the world does not run
  // How far the start is: the program's download counts for most of it, then the content.
  progress: { wasm: 0, content: 0, rest: 0 },
  showProgress: function () {
    var p = Quillfern.progress;
    if (window.quillfernProgress) window.quillfernProgress(0.1 + 0.55 * p.wasm + 0.25 * p.content + 0.1 * p.rest);
  },

  css: function (r, g, b, a) {
    return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
  },

  fetchJson: function (path, optional) {
    return fetch(path).then(function (r) {
      if (!r.ok) {
        if (optional) return null;
        throw new Error(path + ': HTTP ' + r.status);
      }
      return r.json();
    }).catch(function (e) {
      if (optional) { console.error('[error] ' + path + ' is missing: ' + e.message); return null; }
      throw e;
    });
  },

  // Every file of content/index.json into /content, a few at a time.
  loadContent: function () {
    return Quillfern.fetchJson('content/index.json', false).then(function (files) {
      var next = 0, done = 0;
      function worker() {
        if (next >= files.length) return Promise.resolve();
        var name = files[next++];
        return fetch('content/' + name).then(function (r) {
          if (!r.ok) throw new Error('content/' + name + ': HTTP ' + r.status);
          return r.arrayBuffer();
        }).then(function (data) {
          var path = '/content/' + name;
          FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
          FS.writeFile(path, new Uint8Array(data));
          Quillfern.progress.content = ++done / files.length;
          Quillfern.showProgress();
          return worker();
        });
      }
      var workers = [];
      for (var i = 0; i < 8; ++i) workers.push(worker());
      return Promise.all(workers);
    });
  },

  loadFonts: function () {
    return Quillfern.fetchJson('assets/fonts/index.json', true).then(function (fonts) {
      if (!fonts || !window.FontFace) return;
      var faces = [];
      if (fonts.regular) faces.push(new FontFace('Quillfern', 'url(assets/fonts/' + fonts.regular + ')', { weight: '400' }));
      if (fonts.bold) faces.push(new FontFace('Quillfern', 'url(assets/fonts/' + fonts.bold + ')', { weight: '700' }));
      return Promise.all(faces.map(function (f) { return f.load(); })).then(function (loaded) {
        loaded.forEach(function (f) { document.fonts.add(f); });
        Quillfern.fontFamily = 'Quillfern, sans-serif';
      }).catch(function (e) { console.error('[error] the label font cannot be loaded: ' + e.message); });
    });
  },

  // --- the data folder on IndexedDB: read in before the start, written out after every
  // replaced file and when the page goes away. IndexedDB writes finish after the page may be
  // gone (a reload, a closed tab), so every small saved file is also kept in localStorage,
  // which is written at once; the start takes whichever copy is newer. ---
  data: {
    busy: false,
    again: false,
    mirrorPrefix: 'quillfern:',
    mirrorMaxBytes: 256 * 1024,
    // The file at `path` as it is now (null: deleted), into localStorage.
    mirror: function (path, deleted) {
      var key = Quillfern.data.mirrorPrefix + path;
      try {
        if (deleted) {
          localStorage.setItem(key, JSON.stringify({ t: Date.now(), gone: true }));
          return;
        }
        var bytes = FS.readFile(path);
        if (bytes.length > Quillfern.data.mirrorMaxBytes) { localStorage.removeItem(key); return; }
        var text = '';
        for (var i = 0; i < bytes.length; i += 8192)
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        localStorage.setItem(key, JSON.stringify({ t: Date.now(), d: text }));
      } catch (e) {
        // Full or refused (private browsing): IndexedDB still has it, a moment later.
        try { localStorage.removeItem(key); } catch (ignored) { /* no storage at all */ }
      }
    },
    // After IndexedDB was read in: copies in localStorage newer than the files win.
    restoreMirrors: function () {
      var prefix = Quillfern.data.mirrorPrefix, restored = 0;
      var keys = [];
      try {
        for (var i = 0; i < localStorage.length; ++i) {
          var k = localStorage.key(i);
          if (k && k.indexOf(prefix + '/data/') === 0) keys.push(k);
        }
      } catch (e) { return 0; }
      keys.forEach(function (key) {
        var path = key.substring(prefix.length), entry;
        try { entry = JSON.parse(localStorage.getItem(key)); } catch (e) { return; }
        if (!entry || typeof entry.t !== 'number') return;
        var mtime = -1;
        try { mtime = FS.stat(path).mtime.getTime(); } catch (e) { /* not there */ }
        if (entry.t <= mtime) return;
        if (entry.gone) {
          if (mtime >= 0) { try { FS.unlink(path); ++restored; } catch (e) { /* gone */ } }
          return;
        }
        var bytes = new Uint8Array(entry.d.length);
        for (var j = 0; j < bytes.length; ++j) bytes[j] = entry.d.charCodeAt(j);
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes);
        ++restored;
      });
      return restored;
    },
    sync: function () {
      var data = Quillfern.data;
      if (data.busy) { data.again = true; return; }
      data.busy = true;
      FS.syncfs(false, function (err) {
        data.busy = false;
        if (err) console.error('[error] the saved data cannot be stored: ' + err);
        if (data.again) { data.again = false; data.sync(); }
      });
    },
  },

  start: function () {
    var canvas = document.getElementById('quillfern') || document.querySelector('canvas');
    Quillfern.canvas = canvas;
    Quillfern.ctx = canvas.getContext('2d', { alpha: false });
    FS.mkdir('/content');
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    // Files reach their place by a rename (writes are atomic): store them as soon as they do.
    var inData = function (path) { return String(path).indexOf('/data/') === 0; };
    var rename = FS.rename, unlink = FS.unlink, restoring = false;
    FS.rename = function (from, to) {
      var result = rename.apply(FS, arguments);
      if (inData(to) && !restoring) {
        Quillfern.data.mirror(to, false);
        Quillfern.data.sync();
      }
      return result;
    };
    FS.unlink = function (path) {
      var result = unlink.apply(FS, arguments);
      if (inData(path) && !restoring) {
        Quillfern.data.mirror(path, true);
        Quillfern.data.sync();
      }
      return result;
    };
    var saved = new Promise(function (resolve) {
      FS.syncfs(true, function (err) {
        if (err) console.error('[error] the saved data cannot be read: ' + err);
        restoring = true;
        try {
          if (Quillfern.data.restoreMirrors() > 0) Quillfern.data.sync();
        } finally {
          restoring = false;
        }
        resolve();
      });
    });
    var rest = 0;
    var counted = function (promise) {
      return promise.then(function (value) {
        Quillfern.progress.rest = ++rest / 4;
        Quillfern.showProgress();
        return value;
      });
    };
    return Promise.all([
      Quillfern.loadContent(),
      counted(Quillfern.fetchJson('assets/sprites/index.json', true).then(function (s) { Quillfern.sprites = s || {}; })),
      counted(Quillfern.fetchJson('assets/sounds/index.json', true).then(function (s) { Quillfern.sounds = s || {}; })),
      counted(Quillfern.loadFonts()),
      counted(saved),
    ]);
  },

  // The program, compiled while it downloads, its bytes counted for the loading picture.
  instantiateWasm: function (imports, done) {
    var expected = Number(Module['wasmBytes'] || 0);
    var count = function (response) {
      var total = Number(response.headers.get('Content-Length') || 0);
      // A compressed response's length is not the length of what it unpacks to.
      if (!total || response.headers.get('Content-Encoding')) total = expected;
      if (!total || !response.body || !window.ReadableStream) return response;
      var seen = 0, reader = response.body.getReader();
      var stream = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) { controller.close(); return; }
            seen += chunk.value.byteLength;
            Quillfern.progress.wasm = Math.min(1, seen / total);
            Quillfern.showProgress();
            controller.enqueue(chunk.value);
          });
        },
      });
      return new Response(stream, { status: response.status, headers: { 'Content-Type': 'application/wasm' } });
    };
    var finish = function (result) {
      Quillfern.progress.wasm = 1;
      Quillfern.showProgress();
      done(result.instance, result.module);
    };
    var fail = function (e) {
      console.error('[error] the program cannot be loaded: ' + (e && e.message ? e.message : e));
      Quillfern.showError('The game cannot start: ' + (e && e.message ? e.message : e));
    };
    var got = fetch('supermarket.wasm', { credentials: 'same-origin' }).then(function (r) {
      if (!r.ok) throw new Error('supermarket.wasm: HTTP ' + r.status);
      return r;
    });
    if (WebAssembly.instantiateStreaming) {
      got.then(function (r) { return WebAssembly.instantiateStreaming(count(r), imports); })
        .then(finish, function (e) {
          // A server that sends another type: compile from the bytes instead.
          fetch('supermarket.wasm').then(function (r) { return r.arrayBuffer(); })
            .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
            .then(finish, function () { fail(e); });
        });
    } else {
      got.then(function (r) { return r.arrayBuffer(); })
        .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); }).then(finish, fail);
    }
    return {};
  },

  // The page's own box clear of the safe-area insets, in CSS pixels.
  safeArea: function () {
    var probe = document.getElementById('quillfern-safe');
    var w = window.innerWidth, h = window.innerHeight;
    if (!probe) return { x: 0, y: 0, width: w, height: h };
    var r = probe.getBoundingClientRect();
    if (r.width < 1 || r.height < 1) return { x: 0, y: 0, width: w, height: h };
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  },

  // The world waits while the page is hidden or held upright, where the turn picture shows.
  setWaiting: function () {
    var upright = window.innerHeight > window.innerWidth;
    var turn = document.getElementById('quillfern-turn');
    if (turn) turn.hidden = !upright;
    var waiting = document.hidden || upright;
    if (waiting === Quillfern.waiting) return;
    Quillfern.waiting = waiting;
    if (!Quillfern.running) return;
    Module['_hv_visibility'](waiting ? 1 : 0);
    if (waiting) Quillfern.data.sync();
  },

  // Called now and then with the scene that shows: the offline copy is filled once the menu is
  // up, and a new build is taken at the menu or the map, never in the middle of an activity.
  sceneShown: function (name) {
    if (name === Quillfern.scene) return;
    Quillfern.scene = name;
    if (window.quillfernPwa) window.quillfernPwa.sceneShown(name);
  },

  // Called by the program once its world runs.
  started: function () {
    Quillfern.running = true;
    var canvas = Quillfern.canvas;
    canvas.style.touchAction = 'none';
    var layout = function () {
      var safe = Quillfern.safeArea();
      Module['_hv_resize'](safe.x, safe.y, safe.width, safe.height, Math.min(window.devicePixelRatio || 1, 2));
      Quillfern.setWaiting();
    };
    window.addEventListener('resize', layout);
    window.addEventListener('orientationchange', layout);
    Quillfern.waiting = false;
    layout();
    var send = function (phase) {
      return function (e) {
        var r = canvas.getBoundingClientRect();
        // Browsers let a page make sound from a touch's end (a mouse's press).
        if (phase === 0 || phase === 2) Quillfern.audio.unlock();
        if (phase === 0) {
          try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* already gone */ }
        }
        Module['_hv_pointer'](phase, e.pointerId, e.pointerType === 'mouse' ? 1 : 0, e.button,
                              e.clientX - r.left, e.clientY - r.top);
        e.preventDefault();
      };
    };
    canvas.addEventListener('pointerdown', send(0));
    canvas.addEventListener('pointermove', send(1));
    canvas.addEventListener('pointerup', send(2));
    canvas.addEventListener('pointercancel', send(3));
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    window.addEventListener('keydown', function (e) {
      Quillfern.audio.unlock();
      if (e.repeat) return;
      if (Module.ccall('hv_key', 'number', ['string'], [e.key])) e.preventDefault();
    });
    document.addEventListener('visibilitychange', Quillfern.setWaiting);
    window.addEventListener('pagehide', function () {
      Module['_hv_visibility'](1);
      Quillfern.waiting = true;
      Quillfern.data.sync();
    });
    window.addEventListener('pageshow', function () { Quillfern.waiting = false; Quillfern.setWaiting(); });
    window.addEventListener('blur', function () { Module['_hv_blur'](); });
    Quillfern.backGesture();
    Quillfern.audio.preload();
  },

  // The browser's back (a swipe from the edge on a phone) does what Escape does: back to the
  // map. A page entry of our own takes the back each time; on the menu the back leaves.
  backGesture: function () {
    if (!window.history || !history.pushState) return;
    var guard = function () {
      if (!(history.state && history.state.quillfern)) history.pushState({ quillfern: true }, '');
    };
    guard();
    window.addEventListener('popstate', function () {
      if (Quillfern.scene === 'Menu') { history.back(); return; }
      Module.ccall('hv_key', 'number', ['string'], ['Escape']);
      guard();
    });
  },

  place: function (x, y, w, h, pixelW, pixelH) {
    var canvas = Quillfern.canvas;
    canvas.style.position = 'absolute';
    canvas.style.left = x + 'px';
    canvas.style.top = y + 'px';
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    if (canvas.width !== pixelW) canvas.width = pixelW;
    if (canvas.height !== pixelH) canvas.height = pixelH;
  },

  showError: function (text) {
    var note = document.getElementById('quillfern-error');
    if (note) { note.textContent = text; note.hidden = false; }
  },

  frameDrawn: function () {
    if (Quillfern.frames++ === 0) {
      Quillfern.firstFrameMs = performance.now();
      var loading = document.getElementById('quillfern-loading');
      if (loading) {
        window.quillfernProgress(1);
        loading.classList.add('done');
        setTimeout(function () { loading.hidden = true; }, 400);
      }
    }
    if (Quillfern.frames % 15 === 1) Quillfern.sceneShown(Module.ccall('hv_scene_name', 'string', [], []));
    Quillfern.forgetExact();
  },

  // --- pictures ---
  image: function (name) {
    var entry = Quillfern.images[name];
    if (entry) return entry;
    var info = Quillfern.sprites[name];
    if (!info) return null;
    entry = Quillfern.images[name] = { img: new Image(), ready: false, failed: false, info: info };
    entry.img.onload = function () { entry.ready = true; };
    entry.img.onerror = function () {
      entry.failed = true;
      console.error('[error] sprite "' + name + '" cannot be loaded from assets/sprites/' + info.file);
    };
    entry.img.src = 'assets/sprites/' + info.file;
    return entry;
  },

  // The picture of a sprite with its colour multiplied in (white: the picture itself).
  picture: function (name, r, g, b) {
    var source = Quillfern.pixels[name], info = null;
    if (!source) {
      var entry = Quillfern.image(name);
      if (!entry) return -1;
      if (!entry.ready) return entry.failed ? -1 : 0;
      source = entry.img;
      info = entry.info;
    }
    if (r >= 0.999 && g >= 0.999 && b >= 0.999) return { src: source, info: info };
    var key = name + '|' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255);
    var tinted = Quillfern.tinted[key];
    if (!tinted) {
      // Colours that tween make a new picture every frame; the cache starts over now and then.
      if (++Quillfern.tintedCount > 256) { Quillfern.tinted = {}; Quillfern.tintedCount = 1; }
      tinted = document.createElement('canvas');
      tinted.width = source.width;
      tinted.height = source.height;
      var t = tinted.getContext('2d');
      t.drawImage(source, 0, 0);
      t.globalCompositeOperation = 'multiply';
      t.fillStyle = Quillfern.css(r, g, b, 1);
      t.fillRect(0, 0, tinted.width, tinted.height);
      t.globalCompositeOperation = 'destination-in';
      t.drawImage(source, 0, 0);
      Quillfern.tinted[key] = tinted;
    }
    return { src: tinted, info: info };
  },

  drawPicture: function (name, a, b, c, d, e, f, w, h, r, g, bl, alpha) {
    var p = Quillfern.picture(name, r, g, bl);
    if (typeof p === 'number') return p;
    var ctx = Quillfern.ctx, src = p.src;
    var border = p.info && p.info.border ? p.info.border : 0;
    ctx.globalAlpha = alpha;
    if (border <= 0 && b === 0 && c === 0 && a > 0 && d > 0) {
      var exact = Quillfern.exactPicture(name, r, g, bl, src, Math.round(w * a), Math.round(h * d));
      if (exact) {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.drawImage(exact, Math.round(e), Math.round(f));
        return 1;
      }
    }
    ctx.setTransform(a, b, c, d, e, f);
    if (border <= 0) {
      ctx.drawImage(src, 0, 0, w, h);
      return 1;
    }
    // Stretched in the middle; the corners keep their size unless the box is too small.
    var bx = Math.min(border, w / 2), by = Math.min(border, h / 2);
    var sw = src.width, sh = src.height;
    var sbx = border * sw / p.info.width, sby = border * sh / p.info.height;
    var xs = [0, bx, w - bx, w], ys = [0, by, h - by, h];
    var us = [0, sbx, sw - sbx, sw], vs = [0, sby, sh - sby, sh];
    for (var j = 0; j < 3; ++j)
      for (var i = 0; i < 3; ++i) {
        var dw = xs[i + 1] - xs[i], dh = ys[j + 1] - ys[j], uw = us[i + 1] - us[i], vh = vs[j + 1] - vs[j];
        if (dw > 0 && dh > 0 && uw > 0 && vh > 0) ctx.drawImage(src, us[i], vs[j], uw, vh, xs[i], ys[j], dw, dh);
      }
    return 1;
  },

  // Scaling a large picture on every frame is the software canvas's slowest path: a picture
  // shown upright at the same pixel size two frames running gets a copy of that size, drawn
  // once and then copied without scaling. Sizes that change every frame (tweens) keep
  // scaling the shared picture.
  exactPicture: function (name, r, g, b, src, w, h) {
    if (w <= 0 || h <= 0 || w > 2048 || h > 2048) return null;
    var key = name + '|' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + '|' + w + 'x' + h;
    var frame = Quillfern.frames, entry = Quillfern.exact[key];
    if (entry) {
      entry.used = frame;
      return entry.canvas;
    }
    var asked = Quillfern.exactAsked[key];
    Quillfern.exactAsked[key] = frame;
    if (asked === undefined || asked + 1 < frame) return null;
    var canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    var c = canvas.getContext('2d');
    c.imageSmoothingQuality = 'high';
    c.drawImage(src, 0, 0, w, h);
    Quillfern.exact[key] = { canvas: canvas, used: frame };
    ++Quillfern.exactCount;
    return canvas;
  },

  // Once a frame: copies not shown for two seconds go, and so do old requests.
  forgetExact: function () {
    var frame = Quillfern.frames;
    if (frame % 120 !== 0) return;
    for (var key in Quillfern.exact)
      if (Quillfern.exact[key].used + 120 < frame) { delete Quillfern.exact[key]; --Quillfern.exactCount; }
    for (var k in Quillfern.exactAsked) if (Quillfern.exactAsked[k] + 1 < frame) delete Quillfern.exactAsked[k];
  },

  addPixels: function (name, width, height, rgba) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var c = canvas.getContext('2d');
    var image = c.createImageData(width, height);
    image.data.set(rgba);
    c.putImageData(image, 0, 0);
    Quillfern.pixels[name] = canvas;
  },

  // Lines of a label that fit `width` (units of `size`-pixel type), broken at spaces.
  wrap: function (ctx, text, width) {
    var key = ctx.font + '|' + Math.round(width) + '|' + text;
    var lines = Quillfern.textLines[key];
    if (lines) return lines;
    lines = [];
    text.split('\n').forEach(function (paragraph) {
      var words = paragraph.split(' '), line = '';
      words.forEach(function (word) {
        var tried = line ? line + ' ' + word : word;
        if (line && ctx.measureText(tried).width > width + 1) {
          lines.push(line);
          line = word;
        } else {
          line = tried;
        }
      });
      lines.push(line);
    });
    if (++Quillfern.textLinesCount > 512) { Quillfern.textLines = {}; Quillfern.textLinesCount = 1; }
    Quillfern.textLines[key] = lines;
    return lines;
  },

  drawText: function (text, size, bold, align, a, b, c, d, e, f, w, h, color) {
    var ctx = Quillfern.ctx;
    ctx.setTransform(a, b, c, d, e, f);
    ctx.globalAlpha = 1;
    ctx.font = (bold ? 'bold ' : '') + size + 'px ' + Quillfern.fontFamily;
    ctx.fillStyle = color;
    ctx.textBaseline = 'middle';
    ctx.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    var x = align === 0 ? 0 : align === 2 ? w : w / 2;
    var lines = Quillfern.wrap(ctx, text, w);
    var lineHeight = size * 1.2;
    var top = (h - lineHeight * lines.length) / 2;
    for (var i = 0; i < lines.length; ++i) ctx.fillText(lines[i], x, top + lineHeight * (i + 0.5));
  },

  // --- sound: decoded on first need; nothing is heard until the first touch unlocks it ---
  audio: {
    ctx: null,
    buffers: {},  // clip -> AudioBuffer, or a promise while it loads
    voices: {},   // voice -> {clip, volume, loop, at, source, gain}
    paused: false,
    context: function () {
      var audio = Quillfern.audio;
      if (!audio.ctx) {
        var Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return null;
        audio.ctx = new Ctx();
      }
      return audio.ctx;
    },
    // Made at the first touch: a context made before one only warns that it may not start.
    unlock: function () {
      var audio = Quillfern.audio;
      if (audio.paused) return;
      var fresh = !audio.ctx, ctx = audio.context();
      if (!ctx) return;
      if (fresh) for (var clip in audio.bytes) audio.decode(clip);
      if (ctx.state === 'running') return;
      ctx.resume().then(function () {
        for (var id in audio.voices) audio.begin(id);
      });
    },
    bytes: {},    // clip -> a promise of its file, until the context can decode it
    load: function (clip) {
      var audio = Quillfern.audio, info = Quillfern.sounds[clip];
      if (audio.bytes[clip] || !info) return;
      audio.bytes[clip] = fetch('assets/sounds/' + info.file).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      });
      audio.bytes[clip].catch(function (e) {
        console.error('[error] sound "' + clip + '" cannot be loaded: ' + (e && e.message ? e.message : e));
      });
      if (audio.ctx) audio.decode(clip);
    },
    decode: function (clip) {
      var audio = Quillfern.audio, ctx = audio.ctx;
      if (audio.buffers[clip] || !audio.bytes[clip] || !ctx) return;
      audio.buffers[clip] = audio.bytes[clip].then(function (data) {
        // The same file may be decoded again after a failure; decoding detaches the bytes.
        return new Promise(function (resolve, reject) { ctx.decodeAudioData(data.slice(0), resolve, reject); });
      }).then(function (buffer) {
        audio.buffers[clip] = buffer;
        for (var id in audio.voices) if (audio.voices[id].clip === clip) audio.begin(id);
      }).catch(function (e) {
        console.error('[error] sound "' + clip + '" cannot be decoded: ' + (e && e.message ? e.message : e));
      });
    },
    preload: function () {
      for (var clip in Quillfern.sounds) Quillfern.audio.load(clip);
    },
    // A voice the game started before its sound could be heard (not loaded yet, or before the
    // first touch) joins in where the game's clock is: ambience and loops from the middle,
    // a short sound only if it is barely late, never the end of a sentence.
    begin: function (id) {
      var audio = Quillfern.audio, v = audio.voices[id], ctx = audio.ctx;
      if (!v || v.source || !ctx || ctx.state !== 'running') return;
      var buffer = audio.buffers[v.clip];
      if (!(buffer instanceof AudioBuffer)) return;
      var late = (performance.now() - v.at) / 1000;
      if (!v.loop && late > 0.25 && buffer.duration < 4) return;
      var offset = v.loop ? late % buffer.duration : late;
      if (offset >= buffer.duration) return;
      v.gain = ctx.createGain();
      v.gain.gain.value = v.volume;
      v.gain.connect(ctx.destination);
      v.source = ctx.createBufferSource();
      v.source.buffer = buffer;
      v.source.loop = v.loop;
      v.source.connect(v.gain);
      v.source.onended = function () { if (audio.voices[id] === v) delete audio.voices[id]; };
      v.source.start(0, offset > 0.05 ? offset : 0);
    },
    play: function (id, clip, volume, loop) {
      var audio = Quillfern.audio;
      audio.voices[id] = { clip: clip, volume: volume, loop: loop, at: performance.now(), source: null, gain: null };
      audio.load(clip);
      audio.begin(id);
    },
    stop: function (id) {
      var v = Quillfern.audio.voices[id];
      if (!v) return;
      delete Quillfern.audio.voices[id];
      if (v.source) {
        try { v.source.stop(); } catch (e) { /* it had ended */ }
        v.source.disconnect();
        v.gain.disconnect();
      }
    },
    volume: function (id, volume) {
      var v = Quillfern.audio.voices[id];
      if (!v) return;
      v.volume = volume;
      if (v.gain) v.gain.gain.value = volume;
    },
    pause: function (paused) {
      var audio = Quillfern.audio;
      audio.paused = paused;
      if (!audio.ctx) return;
      if (paused) audio.ctx.suspend();
      else if (audio.ctx.state === 'suspended') audio.unlock();
    },
  },

  // --- HTTP through fetch; the program polls ---
  net: {
    fetches: {},
    start: function (id, url, maxBytes) {
      var f = Quillfern.net.fetches[id] = { done: false, status: 0, body: null, error: '', abort: null };
      var abort = window.AbortController ? new AbortController() : null;
      f.abort = abort;
      fetch(url, { credentials: 'omit', redirect: 'follow', signal: abort ? abort.signal : undefined }).then(function (r) {
        var length = Number(r.headers.get('Content-Length') || 0);
        if (length > maxBytes) throw new Error('response larger than ' + maxBytes + ' bytes');
        f.status = r.status;
        return r.arrayBuffer();
      }).then(function (data) {
        if (data.byteLength > maxBytes) {
          f.status = 0;
          f.error = 'response larger than ' + maxBytes + ' bytes';
        } else {
          f.body = new Uint8Array(data);
        }
        f.done = true;
      }).catch(function (e) {
        f.status = 0;
        f.error = e && e.message ? e.message : String(e);
        f.done = true;
      });
    },
    forget: function (id) {
      var f = Quillfern.net.fetches[id];
      if (f && !f.done && f.abort) f.abort.abort();
      delete Quillfern.net.fetches[id];
    },
  },
};

// The page's test hook (tests drive the game by touch at the places it gives):
//   quillfern.scene()            the active scene's name
//   quillfern.nodeRect(path)     {x, y, width, height} of a node ("Canvas/Play") in client CSS
//                                pixels, or null
//   quillfern.nodeText(path)     the string of a node's label, or null
//   quillfern.frames(), firstFrameMs(), running(), picturesLoading()
//   quillfern.fetch(url), openLink(url)   the game's HTTP client and link opener
window.quillfern = {
  scene: function () { return Quillfern.running ? Module.ccall('hv_scene_name', 'string', [], []) : ''; },
  // The node's rectangle in page (client) CSS pixels, or null when there is no such node.
  nodeRect: function (path) {
    if (!Quillfern.running) return null;
    var at = Module.ccall('hv_node_rect', 'number', ['string'], [path]);
    if (!at) return null;
    var v = HEAPF32.subarray(at >> 2, (at >> 2) + 4);
    var canvas = Quillfern.canvas, r = canvas.getBoundingClientRect();
    var kx = r.width / canvas.width, ky = r.height / canvas.height;
    // v: left, bottom, right, top in y-up canvas pixels.
    return { x: r.left + v[0] * kx, y: r.top + (canvas.height - v[3]) * ky,
             width: (v[2] - v[0]) * kx, height: (v[3] - v[1]) * ky };
  },
  // The label of a node, or null.
  nodeText: function (path) {
    if (!Quillfern.running) return null;
    var at = Module.ccall('hv_node_text', 'number', ['string'], [path]);
    return at ? UTF8ToString(at) : null;
  },
  frames: function () { return Quillfern.frames; },
  // A GET through the game's own HTTP client: resolves to {ok, status, bytes, error}.
  fetch: function (url) {
    var id = Module.ccall('hv_test_fetch', 'number', ['string'], [url]);
    return new Promise(function (resolve, reject) {
      if (!id) { reject(new Error('the game is not running')); return; }
      var poll = function () {
        var text = Module.ccall('hv_test_fetch_result', 'string', ['number'], [id]);
        if (text) resolve(JSON.parse(text)); else setTimeout(poll, 30);
      };
      poll();
    });
  },
  // A link through the game's opener: the parental gate asks first. True when it was taken.
  openLink: function (url) { return !!Module.ccall('hv_test_open_link', 'number', ['string'], [url]); },
  // Pictures asked for and still loading.
  picturesLoading: function () {
    var n = 0;
    for (var name in Quillfern.images) if (!Quillfern.images[name].ready && !Quillfern.images[name].failed) ++n;
    return n;
  },
  firstFrameMs: function () { return Quillfern.firstFrameMs; },
  running: function () { return Quillfern.running; },
};

Module['instantiateWasm'] = Quillfern.instantiateWasm;
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  addRunDependency('quillfern-start');
  Quillfern.start().then(function () {
    removeRunDependency('quillfern-start');
  }).catch(function (e) {
    console.error('[error] the game cannot start: ' + (e && e.message ? e.message : e));
    Quillfern.showError('The game cannot start: ' + (e && e.message ? e.message : e));
  });
});

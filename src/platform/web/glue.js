// What the program's browser backend calls on the page: the canvas, Web Audio, fetch, links
// and the data folder's storage. The state lives in `Quillfern`, made by pre.js.
mergeInto(LibraryManager.library, {
  // --- the canvas ---
  hv_place_canvas: function (x, y, w, h, pixelW, pixelH) {
    Quillfern.place(x, y, w, h, pixelW, pixelH);
  },
  hv_canvas_begin: function (r, g, b) {
    var ctx = Quillfern.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = Quillfern.css(r, g, b, 1);
    ctx.fillRect(0, 0, Quillfern.canvas.width, Quillfern.canvas.height);
    ctx.save();
  },
  hv_canvas_end: function () {
    Quillfern.ctx.restore();
    Quillfern.frameDrawn();
  },
  hv_canvas_clip: function (x, y, w, h) {
    var ctx = Quillfern.ctx;
    ctx.restore();
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  },
  hv_canvas_unclip: function () {
    Quillfern.ctx.restore();
    Quillfern.ctx.save();
  },
  hv_canvas_rect: function (a, b, c, d, e, f, w, h, r, g, bl, alpha) {
    var ctx = Quillfern.ctx;
    ctx.setTransform(a, b, c, d, e, f);
    ctx.globalAlpha = 1;
    ctx.fillStyle = Quillfern.css(r, g, bl, alpha);
    ctx.fillRect(0, 0, w, h);
  },
  // 1 drawn, 0 not loaded yet, -1 no such picture.
  hv_canvas_image: function (name, a, b, c, d, e, f, w, h, r, g, bl, alpha) {
    return Quillfern.drawPicture(UTF8ToString(name), a, b, c, d, e, f, w, h, r, g, bl, alpha);
  },
  hv_canvas_text: function (text, size, bold, align, a, b, c, d, e, f, w, h, r, g, bl, alpha) {
    Quillfern.drawText(UTF8ToString(text), size, bold, align, a, b, c, d, e, f, w, h, Quillfern.css(r, g, bl, alpha));
  },
  // Pictures made at run time (downloads, captures): RGBA rows from the top.
  hv_canvas_add_pixels: function (name, width, height, rgba) {
    Quillfern.addPixels(UTF8ToString(name), width, height, HEAPU8.subarray(rgba, rgba + width * height * 4));
  },
  hv_canvas_drop_pixels: function (name) {
    delete Quillfern.pixels[UTF8ToString(name)];
  },
  // The picture on the canvas now, as RGB rows from the top; false when the size differs.
  hv_canvas_read_rgb: function (rgb, width, height) {
    var canvas = Quillfern.canvas;
    if (canvas.width !== width || canvas.height !== height) return 0;
    var data = Quillfern.ctx.getImageData(0, 0, width, height).data;
    for (var i = 0, j = rgb; i < data.length; i += 4) {
      HEAPU8[j++] = data[i];
      HEAPU8[j++] = data[i + 1];
      HEAPU8[j++] = data[i + 2];
    }
    return 1;
  },

  // --- Web Audio ---
  hv_audio_play: function (voice, clip, volume, loop) {
    Quillfern.audio.play(voice, UTF8ToString(clip), volume, !!loop);
  },
  hv_audio_stop: function (voice) {
    Quillfern.audio.stop(voice);
  },
  hv_audio_volume: function (voice, volume) {
    Quillfern.audio.volume(voice, volume);
  },
  hv_audio_pause: function (paused) {
    Quillfern.audio.pause(!!paused);
  },

  // --- fetch ---
  hv_fetch_start: function (id, url, maxBytes) {
    Quillfern.net.start(id, UTF8ToString(url), maxBytes);
  },
  // 0 while it runs; then 1.
  hv_fetch_done: function (id) {
    var f = Quillfern.net.fetches[id];
    return f && f.done ? 1 : 0;
  },
  hv_fetch_status: function (id) {
    return Quillfern.net.fetches[id].status | 0;
  },
  hv_fetch_size: function (id) {
    var f = Quillfern.net.fetches[id];
    return f.body ? f.body.length : 0;
  },
  hv_fetch_copy: function (id, to) {
    HEAPU8.set(Quillfern.net.fetches[id].body, to);
  },
  // The reason it failed without a response, written into `to` (at most `size` bytes).
  hv_fetch_error: function (id, to, size) {
    stringToUTF8(Quillfern.net.fetches[id].error || '', to, size);
  },
  hv_fetch_forget: function (id) {
    Quillfern.net.forget(id);
  },

  // --- links: a new browsing context that cannot reach back into the game ---
  hv_open_url: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  },

  // --- the page ---
  hv_page_ready: function () {
    Quillfern.started();
  },
  // The one sentence of a start that failed, shown on the page.
  hv_page_error: function (text) {
    Quillfern.showError(UTF8ToString(text));
  },
});

/*
 * Declares the C interface between the backend and the page: canvas drawing, sound, fetches and
 * links. Calls pass plain numbers and pointers, and longer work such as a fetch is followed by an
 * id that the C++ side picks.
 */
#pragma once
// The page functions of glue.js, as the browser backend's C++ sees them. Strings are UTF-8.
#include <cstdint>

extern "C" {
void hv_place_canvas(float x, float y, float width, float height, int pixelWidth, int pixelHeight);
void hv_canvas_begin(float r, float g, float b);
void hv_canvas_end();
void hv_canvas_clip(float x, float y, float width, float height);
void hv_canvas_unclip();
void hv_canvas_rect(float a, float b, float c, float d, float e, float f, float width, float height,
                    float r, float g, float bl, float alpha);
// A negative result means the page has no picture of that name.
int hv_canvas_image(const char* name, float a, float b, float c, float d, float e, float f,
                    float width, float height, float r, float g, float bl, float alpha);
void hv_canvas_text(const char* text, float size, int bold, int align, float a, float b, float c,
                    float d, float e, float f, float width, float height, float r, float g,
                    float bl, float alpha);
// Expects width * height * 4 bytes; the caller checks this beforehand.
void hv_canvas_add_pixels(const char* name, int width, int height, const std::uint8_t* rgba);
void hv_canvas_drop_pixels(const char* name);
int hv_canvas_read_rgb(std::uint8_t* rgb, int width, int height);

void hv_audio_play(double voice, const char* clip, float volume, int loop);
void hv_audio_stop(double voice);
void hv_audio_volume(double voice, float volume);
void hv_audio_pause(int paused);

// A fetch is started, polled with hv_fetch_done, then read and forgotten by the same id. Status 0
// means no response, and hv_fetch_copy needs room for hv_fetch_size bytes.
void hv_fetch_start(int id, const char* url, double maxBytes);
int hv_fetch_done(int id);
int hv_fetch_status(int id);
int hv_fetch_size(int id);
void hv_fetch_copy(int id, std::uint8_t* to);
void hv_fetch_error(int id, char* to, int size);
void hv_fetch_forget(int id);

void hv_open_url(const char* url);
void hv_page_ready();
void hv_page_error(const char* text);
}

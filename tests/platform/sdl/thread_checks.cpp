// For the thread checker's builds. The picture libraries (drawings, cairo, glib, SDL) are not
// built with it: it cannot see how they guard their own shared state (atomics and spin
// locks of their own) and takes the memory functions they call for races. Each thread draws
// with drawing handles and fonts of its own, as those libraries allow.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:librsvg-2.so.2\n"
         "called_from_lib:libcairo.so.2\n"
         "called_from_lib:libglib-2.0.so.0\n"
         "called_from_lib:libSDL2-2.0.so.0\n";
}

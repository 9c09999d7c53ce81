// The log in the browser: lines go to the page's console (errors as errors), and to the
// captures that are alive, as on the desktop.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>

#include "platform/log.h"

namespace Platform {

namespace {

std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}

void Write(LogLevel level, std::string_view text) {
  const std::string line(text);
  // The text is passed as an argument, never as the format.
  if (level == LogLevel::Error)
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "[error] %s", line.c_str());
  else
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_INFO, "[info] %s", line.c_str());
}

}  // namespace

class LogCaptureSink {
 public:
  static void Add(LogLevel level, std::string_view text) {
    for (LogCapture* capture : Captures()) capture->m_entries.push_back({level, std::string(text)});
  }
};

namespace Log {
void Info(std::string_view text) {
  Write(LogLevel::Info, text);
  LogCaptureSink::Add(LogLevel::Info, text);
}
void Error(std::string_view text) {
  Write(LogLevel::Error, text);
  LogCaptureSink::Add(LogLevel::Error, text);
}
}  // namespace Log

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(Captures(), this); }

std::size_t LogCapture::Count(LogLevel level, std::string_view text) const {
  return static_cast<std::size_t>(
      std::count_if(m_entries.begin(), m_entries.end(),
                    [&](const Entry& e) { return e.level == level && e.text == text; }));
}

std::size_t LogCapture::CountAt(LogLevel level) const {
  return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                [&](const Entry& e) { return e.level == level; }));
}

}  // namespace Platform

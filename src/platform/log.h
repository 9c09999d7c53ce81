#pragma once
// Logging at information and error level. Tests capture what was logged with LogCapture.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LogLevel { Info, Error };

namespace Log {
void Info(std::string_view text);
void Error(std::string_view text);
}  // namespace Log

// Records every line logged while it is alive (several captures may be alive at once).
// Lines still reach the console as usual.
class LogCapture {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Entry>& Entries() const { return m_entries; }
  // Whether exactly this text was logged at this level.
  bool Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
  std::size_t Count(LogLevel level, std::string_view text) const;
  // Number of lines at this level, whatever their text.
  std::size_t CountAt(LogLevel level) const;
  void Clear() { m_entries.clear(); }

 private:
  friend class LogCaptureSink;
  std::vector<Entry> m_entries;
};

}  // namespace Platform

/*
 * Sends each line to one process-wide spdlog logger, which writes it to standard error and to a
 * sink that feeds the live captures. A LogCapture registers its address when built and removes it
 * when destroyed, and in between the sink appends to its entries.
 */
#include "platform/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace Platform {

// Hands every line to the captures that are alive.
class LogCaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // mutex_ belongs to base_sink, which also holds it while a line is delivered, so the list cannot
  // change in mid-delivery.
  void Attach(LogCapture* capture) {
    std::lock_guard<std::mutex> lock(mutex_);
    m_captures.push_back(capture);
  }
  void Detach(LogCapture* capture) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase(m_captures, capture);
  }

 protected:
  // base_sink calls this with mutex_ already held; locking it again here would deadlock.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const LogLevel level = msg.level >= spdlog::level::err ? LogLevel::Error : LogLevel::Info;
    // The payload is the bare message without time or level, so captures compare against the
    // logged text. It is only a view, hence the copy.
    const std::string text(msg.payload.data(), msg.payload.size());
    for (LogCapture* capture : m_captures) capture->m_entries.push_back({level, text});
  }
  void flush_() override {}

 private:
  std::vector<LogCapture*> m_captures;
};

namespace {

struct Logging {
  // Must stay declared before `logger`, whose initialiser uses it.
  std::shared_ptr<LogCaptureSink> captures = std::make_shared<LogCaptureSink>();
  spdlog::logger logger{"halvane",
                        {std::make_shared<spdlog::sinks::stderr_color_sink_mt>(), captures}};
  Logging() {
    logger.set_pattern("[%H:%M:%S.%e] [%l] %v");
    logger.set_level(spdlog::level::info);
    logger.flush_on(spdlog::level::err);
  }
};

Logging& Instance() {
  // Built on first use, exactly once even when several threads log at the same time.
  static Logging logging;
  return logging;
}

}  // namespace

namespace Log {
// The text is passed as a plain message, never as a format string.
void Info(std::string_view text) { Instance().logger.info(text); }
void Error(std::string_view text) { Instance().logger.error(text); }
}  // namespace Log

// Reaching Instance here completes the logger before the capture, so even a static capture is
// destroyed before it.
LogCapture::LogCapture() { Instance().captures->Attach(this); }
LogCapture::~LogCapture() { Instance().captures->Detach(this); }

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

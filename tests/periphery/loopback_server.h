#pragma once
// An HTTP server on the loopback interface for the periphery's downloads, and pictures to
// serve: for tests and for the measurements of bench/game.
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/png.h"

namespace PeripheryTest {

// Serves what the test puts in its table; counts requests by path.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      ++hits_[req.path];
      auto found = answers_.find(req.path);
      std::string made;
      if (found == answers_.end() && !(maker_ && maker_(req.path, hits_[req.path], made))) {
        res.status = 404;
        return;
      }
      res.status = 200;
      res.set_content(found == answers_.end() ? made : found->second, "application/octet-stream");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Set(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(body);
  }
  // Answers what the table lacks: true with `body` set for a path it serves; `hit` counts
  // from 1.
  using Maker = std::function<bool(const std::string& path, int hit, std::string& body)>;
  void SetMaker(Maker maker) {
    std::lock_guard lock(mutex_);
    maker_ = std::move(maker);
  }
  void Remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    answers_.erase(path);
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  int AllHits() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [path, count] : hits_) n += count;
    return n;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, std::string> answers_;
  std::map<std::string, int> hits_;
  Maker maker_;
};

inline std::string Png(int width, int height, std::uint8_t red) {
  Platform::PixelImage image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {red, 10, 20, 255});
  std::vector<std::uint8_t> png;
  Platform::EncodePng(image, png);
  return std::string(png.begin(), png.end());
}

}  // namespace PeripheryTest

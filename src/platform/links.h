#pragma once
// Opening web links in the system browser. Links can come from downloaded text, so only
// plain http and https addresses are opened, and never through a shell.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace Platform {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands the link over; false when it was refused or could not be handed over.
  virtual bool Open(const std::string& url) = 0;
};

// "http://" or "https://" (any letter case) and a host, without spaces or control characters.
bool IsWebLink(const std::string& url);

// Starts a program (looked up on PATH) with an argument vector, without a shell and without
// waiting for it. The child's id, or -1 with the reason in `error`.
pid_t SpawnProgram(const std::vector<std::string>& argv, std::string& error);

// Starts the opener program; true when it started. Injectable so tests see the arguments.
using ProgramSpawner =
    std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

// Opens links with the desktop's opener ("xdg-open <url>").
class SystemUrlOpener final : public UrlOpener {
 public:
  SystemUrlOpener();
  explicit SystemUrlOpener(ProgramSpawner spawner);
  ~SystemUrlOpener() override;
  SystemUrlOpener(const SystemUrlOpener&) = delete;
  SystemUrlOpener& operator=(const SystemUrlOpener&) = delete;

  bool Open(const std::string& url) override;

 private:
  ProgramSpawner spawner_;
  std::vector<pid_t> children_;  // started openers not yet collected
};

// A grown-ups-only check shown before a link leaves the app: app stores ask this of apps for
// children. Shown by the program's own interface.
class ParentalGate {
 public:
  virtual ~ParentalGate() = default;
  // Shows the check; `passed` runs once, later, if and only if a grown-up passes it.
  virtual void Ask(std::function<void()> passed) = 0;
};

// Hands links on to another opener once the parental gate is passed. The gate is on by
// default; while it is on and no gate has been set, links are refused.
class GatedUrlOpener final : public UrlOpener {
 public:
  explicit GatedUrlOpener(UrlOpener& inner) : inner_(inner) {}
  void SetGate(ParentalGate* gate) { gate_ = gate; }
  ParentalGate* Gate() const { return gate_; }
  void SetGateEnabled(bool on) { gateEnabled_ = on; }
  bool GateEnabled() const { return gateEnabled_; }
  // True when the link was handed on, or waits for the gate.
  bool Open(const std::string& url) override;

 private:
  UrlOpener& inner_;
  ParentalGate* gate_ = nullptr;
  bool gateEnabled_ = true;
};

// Records the links instead of opening them.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
  const std::vector<std::string>& Opened() const { return opened_; }
  void Clear() { opened_.clear(); }

 private:
  std::vector<std::string> opened_;
};

}  // namespace Platform

/*
 * Checks web links and starts the desktop's opener for them as a child process. A link that passes
 * IsWebLink reaches the spawner as an argument of its own, so no quoting is involved.
 * GatedUrlOpener stands before another opener and holds a link back until its gate calls back.
 * SystemUrlOpener keeps the ids of started children and collects the ended ones at later openings
 * and on destruction, without blocking.
 */
#include "platform/links.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/log.h"

extern char** environ;

namespace Platform {

namespace {

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Children that have ended are collected without waiting for the others: the opener may
// run as long as the browser it starts.
void ReapEndedChildren(std::vector<pid_t>& children) {
  std::erase_if(children, [](pid_t pid) {
    int status = 0;
    // With WNOHANG the result is 0 while the child still runs, which keeps it in the list. ECHILD
    // means there is nothing left to collect for this id, so it is dropped too.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

// Refused links can come from downloaded text; keep them on one log line.
std::string Printable(const std::string& text) {
  // Each control character is replaced one for one. The cast matters where char is signed: UTF-8
  // bytes from 0x80 up would be negative there and turn into question marks.
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool IsWebLink(const std::string& url) {
  std::size_t hostStart = 0;
  if (StartsWithNoCase(url, "http://")) {
    hostStart = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    hostStart = 8;
  } else {
    return false;
  }
  if (hostStart >= url.size() || url[hostStart] == '/') return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

pid_t SpawnProgram(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty()) {
    error = "no program";
    return -1;
  }
  std::vector<char*> args;
  // The pointers refer to the strings in `argv`, which outlive the call, and the list must end
  // with a null.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child reads nothing of ours and starts with default signal handling.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  // A blocked signal mask and ignored signals survive into a started program, so both are reset
  // explicitly.
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Without these flags the mask and the defaults set above would have no effect.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &files, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  // posix_spawnp returns the error number itself, so the message is made from rc and not from
  // errno.
  if (rc != 0) {
    error = argv[0] + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

// The lambda holds `this`, so the object must stay where it was built. Collecting before each
// start keeps ended children from piling up.
SystemUrlOpener::SystemUrlOpener()
    : spawner_([this](const std::vector<std::string>& argv, std::string& error) {
        ReapEndedChildren(children_);
        const pid_t pid = SpawnProgram(argv, error);
        if (pid > 0) children_.push_back(pid);
        return pid > 0;
      }) {}

SystemUrlOpener::SystemUrlOpener(ProgramSpawner spawner) : spawner_(std::move(spawner)) {}

// Openers still running are left to carry on.
SystemUrlOpener::~SystemUrlOpener() { ReapEndedChildren(children_); }

bool SystemUrlOpener::Open(const std::string& url) {
  if (!IsWebLink(url)) {
    Log::Error("link refused, not a web address: " + Printable(url));
    return false;
  }
  std::string error;
  // Success means that the opener program started, not that a page was shown.
  if (!spawner_ || !spawner_({"xdg-open", url}, error)) {
    Log::Error("could not open link " + Printable(url) + ": " + error);
    return false;
  }
  return true;
}

bool GatedUrlOpener::Open(const std::string& url) {
  if (!gateEnabled_) return inner_.Open(url);
  if (!gate_) {
    Log::Error("link refused, no parental gate to ask: " + Printable(url));
    return false;
  }
  // The link is copied because the answer comes after this call has returned. This opener and the
  // inner one must still exist by then, and the inner result reaches nobody.
  gate_->Ask([this, url] { inner_.Open(url); });
  return true;
}

bool RecordingUrlOpener::Open(const std::string& url) {
  opened_.push_back(url);
  return true;
}

}  // namespace Platform

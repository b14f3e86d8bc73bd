#include "engine/host/UrlOpener.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <spawn.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <sys/wait.h>

extern char** environ;

std::optional<std::vector<std::string>> UrlOpener::arguments(std::string_view program,
                                                             std::string_view url) {
  constexpr std::string_view kSchemes[] = {"https://", "http://"};
  bool web = std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](std::string_view s) {
    return url.size() > s.size() && url.substr(0, s.size()) == s;
  });
  if (!web) return std::nullopt;
  // Spaces and control characters have no place in a plain address.
  bool plain = std::none_of(url.begin(), url.end(), [](char c) {
    auto ch = static_cast<unsigned char>(c);
    return ch <= 0x20 || ch == 0x7F;
  });
  if (!plain) return std::nullopt;
  return std::vector<std::string>{std::string(program), std::string(url)};
}

bool UrlOpener::open(std::string_view url) {
  reap();
  auto args = arguments(program_, url);
  if (!args) {
    log_.write(
        fmt::format("app: not opening '{}': only plain http and https addresses are opened", url));
    return false;
  }
#ifdef __EMSCRIPTEN__
  // In the browser there are no processes to start; the address opens in a new tab, passed
  // as a value, never as script text.
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, (*args)[1].c_str());
  return true;
#else
  std::vector<char*> argv;
  for (std::string& a : *args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    log_.write(
        fmt::format("app: cannot start {} to open {}: {}", program_, url, std::strerror(err)));
    return false;
  }
  running_.push_back(pid);
  return true;
#endif
}

void UrlOpener::reap() {
  std::erase_if(running_, [](pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    // Ended, or no longer ours to wait for.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

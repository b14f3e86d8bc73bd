/*
 * Turns scenario text into a frame-ordered event list plus a list of faults. Each line passes
 * through the same stages: UTF-8 check, splitting into words, frame number, event name, argument
 * check and, for calls with a registry, a lookup of the script type and operation. A line that
 * fails a stage adds one fault and is skipped, so a single pass reports the faults of the whole
 * text. Code that applies the events relies on these checks and indexes the arguments without
 * testing them again.
 */
#include "engine/runner/ScenarioScript.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/files/FileText.hpp"
#include "engine/input/FrameInput.hpp"
#include "engine/registry/Registry.hpp"

namespace {

struct Shape {
  std::string_view name;
  ScenarioEvent::Kind kind;
  std::string_view usage;
};

// Rows are found by name, so their order is free. A new event also needs an argument check in
// parseScenario's switch (without one, any arguments pass), a case in ScriptedEvents::apply and
// its name in the unknown-event message.
constexpr Shape kShapes[] = {
    {"click", ScenarioEvent::Kind::Click, "click <object path>"},
    {"call", ScenarioEvent::Kind::Call, "call <object path> <Script>.<Operation> [integer]"},
    {"key", ScenarioEvent::Kind::Key, "key <key name>"},
    {"axis", ScenarioEvent::Kind::Axis, "axis \"Mouse X\"|\"Mouse Y\" <value>"},
    {"enter", ScenarioEvent::Kind::Enter, "enter <object path> <other object path>"},
    {"exit", ScenarioEvent::Kind::Exit, "exit <object path> <other object path>"},
    {"hit", ScenarioEvent::Kind::Hit, "hit <object path> <other object path>"},
    {"particle", ScenarioEvent::Kind::Particle, "particle <object path> <particle object path>"},
    {"drive", ScenarioEvent::Kind::Drive, "drive <throttle -1..1> <steer -1..1>"},
    {"walk", ScenarioEvent::Kind::Walk, "walk <x -1..1> <y -1..1>"},
};

// Splits on blanks; a double-quoted run is one word. Nullopt on an unclosed quote.
std::optional<std::vector<std::string>> words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    // A carriage return counts as a blank, so files with CRLF line ends parse the same way.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    // Only a `#` where a word would begin starts a comment; `Car#2` stays one word.
    if (line[i] == '#') break;
    std::string w;
    // Quotes are dropped and may enclose nothing, giving an empty word. A quote inside an unquoted
    // word is an ordinary character: `a"b c"` gives `a"b` and `c"`.
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return std::nullopt;
      w = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        w += line[i++];
    }
    out.push_back(std::move(w));
  }
  return out;
}

template <class T>
bool number(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // The whole word must be consumed: `12x` stops at the `x` and fails, as does a value out of T's
  // range.
  return ec == std::errc() && p == end;
}

// Paths and names end up in log lines and the JSON dump, which hold UTF-8 only.
bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t more = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
      more = 1;
      cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2;
      cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3;
      cp = c & 0x07u;
    } else {
      return false;
    }
    // The lead byte and `more` continuation bytes must all be left: with 2 bytes remaining, a
    // three-byte form fails here, before the loop could read past the end.
    if (s.size() - i <= more) return false;
    for (size_t k = 1; k <= more; ++k) {
      auto n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (n & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past Unicode's last.
    static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by the number of continuation bytes: C0 AF decodes to 0x2F, below the 0x80
    // a two-byte form must reach, so it is refused.
    if (cp < kLeast[more] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += more + 1;
  }
  return true;
}

// A call's Script.Operation against the registered types; empty when it names a real one.
std::string checkCall(const Registry& registry, const ScenarioEvent& e) {
  const std::string& target = e.args[1];
  // parseScenario has already made sure that there is a dot. The first one splits the name, so
  // `A.B.C` means operation `B.C` of type `A`.
  size_t dot = target.find('.');
  std::string type = target.substr(0, dot);
  std::string opName = target.substr(dot + 1);
  const ScriptType* t = registry.find(type);
  if (t == nullptr)
    return fmt::format("no script type named '{}' is registered (names are case-sensitive)", type);
  const OpInfo* op = t->op(opName);
  if (op == nullptr) {
    std::string names;
    for (const OpInfo& o : t->ops)
      names += (names.empty() ? "" : ", ") + o.name;
    return fmt::format("{} has no operation '{}'; {}", type, opName,
                       names.empty() ? "it has none" : "it has " + names);
  }
  // Only a surplus argument is a fault. An operation that takes an integer may be called without
  // one, and intArg then stays 0.
  if (e.args.size() == 3 && !op->takesInt)
    return fmt::format("{}.{} takes no argument", type, opName);
  return {};
}

#ifndef __cpp_lib_to_chars
// The browser toolchain's C++ library reads only integers with from_chars. strtod reads the
// same decimal forms once those from_chars refuses (a '+' sign, hex, spaces) are refused.
bool number(const std::string& s, float& out) {
  // Being no template, this overload wins over the one above for float arguments. errno is cleared
  // first because strtod sets it on a range error but does not reset it on success.
  if (s.empty() || s.find_first_of("+xX \t") != std::string::npos) return false;
  char* stop = nullptr;
  errno = 0;
  out = static_cast<float>(std::strtod(s.c_str(), &stop));
  return errno == 0 && stop == s.data() + s.size();
}
#endif

}  // namespace

ScenarioScript parseScenario(const std::string& text, const std::string& shownName,
                             const Registry* registry) {
  ScenarioScript script;
  script.file = shownName;
  // Editors that save UTF-8 may open the file with a byte-order mark; it is no frame number.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size())
                                                         : text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++lineNo;
    auto fault = [&](const std::string& why) {
      script.faults.push_back(fmt::format("{}:{}: {}", shownName, lineNo, why));
    };
    if (!validUtf8(line)) {
      fault("the line is not valid UTF-8 text");
      continue;
    }
    auto w = words(line);
    if (!w) {
      fault("a double quote is not closed");
      continue;
    }
    if (w->empty()) continue;
    ScenarioEvent e;
    e.line = lineNo;
    // Signs are parsed, so `-3` and `0` get past the number check and are refused by the lower
    // bound.
    if (!number((*w)[0], e.frame) || e.frame < 1) {
      fault(fmt::format("'{}' is not a frame number (frames count from 1)", (*w)[0]));
      continue;
    }
    if (w->size() < 2) {
      fault("an event name must follow the frame number");
      continue;
    }
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes)
      if (s.name == (*w)[1]) shape = &s;
    if (shape == nullptr) {
      fault(
          fmt::format("unknown event '{}'; events are click, call, key, axis, enter, exit, hit, "
                      "particle, drive, walk",
                      (*w)[1]));
      continue;
    }
    e.kind = shape->kind;
    // Only the words after the event name are kept: `12 click "Main Menu/Play"` leaves one
    // argument, `Main Menu/Play`.
    e.args.assign(w->begin() + 2, w->end());
    const auto& a = e.args;
    auto usage = [&] { fault(fmt::format("expected: <frame> {}", shape->usage)); };
    bool ok = true;
    switch (e.kind) {
      case ScenarioEvent::Kind::Click:
        ok = a.size() == 1;
        break;
      case ScenarioEvent::Kind::Call:
        // The dot is required here because checkCall and ScriptedEvents::apply both split the name
        // at it.
        ok = (a.size() == 2 || a.size() == 3) && a[1].find('.') != std::string::npos &&
             (a.size() == 2 || number(a[2], e.intArg));
        break;
      case ScenarioEvent::Kind::Key:
        // ScriptedEvents::apply dereferences keyFromName's result unchecked, so no unknown name
        // may get through.
        ok = a.size() == 1 && keyFromName(a[0]).has_value();
        // A wrong name gets its own message; `continue` moves on to the next line, so the usage
        // fault is not added as well.
        if (a.size() == 1 && !ok) {
          fault(fmt::format("unknown key '{}'", a[0]));
          continue;
        }
        break;
      case ScenarioEvent::Kind::Axis:
        // Number parsing accepts `inf` and `nan`, and an axis has no range limit to stop them,
        // hence the finite test.
        ok = a.size() == 2 && (a[0] == "Mouse X" || a[0] == "Mouse Y") && number(a[1], e.a) &&
             std::isfinite(e.a);
        break;
      case ScenarioEvent::Kind::Enter:
      case ScenarioEvent::Kind::Exit:
      case ScenarioEvent::Kind::Hit:
      case ScenarioEvent::Kind::Particle:
        ok = a.size() == 2;
        break;
      case ScenarioEvent::Kind::Drive:
      case ScenarioEvent::Kind::Walk:
        // The range test also refuses `nan`, since a comparison with it is false.
        ok = a.size() == 2 && number(a[0], e.a) && number(a[1], e.b) && std::abs(e.a) <= 1.0f &&
             std::abs(e.b) <= 1.0f;
        break;
    }
    if (!ok) {
      usage();
      continue;
    }
    if (registry != nullptr && e.kind == ScenarioEvent::Kind::Call) {
      if (std::string why = checkCall(*registry, e); !why.empty()) {
        fault(why);
        continue;
      }
    }
    script.events.push_back(std::move(e));
  }
  // ScriptedEvents walks the list with one forward cursor and needs it sorted. Stability keeps
  // file order within a frame: frames 30, 10, 30 become 10, then the first 30, then the second.
  std::stable_sort(
      script.events.begin(), script.events.end(),
      [](const ScenarioEvent& x, const ScenarioEvent& y) { return x.frame < y.frame; });
  return script;
}

ScenarioScript readScenario(const std::filesystem::path& file, const Registry* registry) {
  FileText text = readTextFile(file);
  // An unreadable file comes back as a script with no events and one fault, so callers handle it
  // just like a faulty line.
  if (text.status != FileRead::Ok) {
    ScenarioScript s;
    s.file = file.generic_string();
    s.faults.push_back(file.generic_string() + (text.status == FileRead::Missing
                                                    ? ": the script file cannot be read"
                                                    : ": the script file " + text.why));
    return s;
  }
  return parseScenario(text.text, file.generic_string(), registry);
}

// Must: turn any file into either a JSON document or faults naming where it breaks the
// rules, in bounded time and memory.
//
// Assumes: the game's numbers are 32-bit floats and integers of at most 64 bits; no file it
// reads needs more than kMaxJsonDepth levels of nesting.
//
// Algorithm: stat before opening, so that a pipe is never waited on and a folder never read;
// read in chunks, counting, as /proc files report no size. Parse with nlohmann's callback,
// keeping the path of the value being parsed (one frame per open object or list) so that a
// fault can name its JSON pointer; the pointer is only put into words for a fault.

#include "engine/host/JsonFile.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <unordered_set>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr std::size_t kChunkBytes = 64u << 10;
// Objects with more keys than this check for repeats with a hash set.
constexpr std::size_t kLinearKeys = 16;

FileText refused(std::string why) {
  return {FileRead::Refused, {}, std::move(why)};
}

std::string escapeKey(const std::string& key) {
  std::string out;
  for (char ch : key) {
    if (ch == '~') {
      out += "~0";
    } else if (ch == '/') {
      out += "~1";
    } else {
      out += ch;
    }
  }
  return out;
}

struct TooDeep {};

class PathTracker {
 public:
  explicit PathTracker(std::vector<JsonFault>& faults) : faults_(faults) {}

  bool operator()(int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        open(event == Json::parse_event_t::array_start);
        break;
      case Json::parse_event_t::key:
        key(parsed.get_ref<const std::string&>());
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        --open_;
        advance();
        break;
      case Json::parse_event_t::value:
        value(parsed);
        advance();
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool array = false;
    std::size_t index = 0;
    std::string key;
    std::vector<std::string> keys;
    std::unordered_set<std::string> manyKeys;
  };

  void open(bool array) {
    if (open_ >= static_cast<std::size_t>(kMaxJsonDepth)) {
      faults_.push_back(
          {pointer(), fmt::format("nested more than {} levels deep; flatten it", kMaxJsonDepth)});
      throw TooDeep{};
    }
    // Frames are kept for reuse: a document opens thousands of objects.
    if (open_ == frames_.size()) frames_.emplace_back();
    Frame& f = frames_[open_++];
    f.array = array;
    f.index = 0;
    f.key.clear();
    f.keys.clear();
    f.manyKeys.clear();
  }

  void key(const std::string& k) {
    Frame& f = frames_[open_ - 1];
    f.key = k;
    bool repeated = false;
    if (f.keys.size() < kLinearKeys) {
      repeated = std::find(f.keys.begin(), f.keys.end(), k) != f.keys.end();
      if (!repeated) f.keys.push_back(k);
      if (f.keys.size() == kLinearKeys) f.manyKeys.insert(f.keys.begin(), f.keys.end());
    } else {
      repeated = !f.manyKeys.insert(k).second;
    }
    if (repeated)
      faults_.push_back(
          {pointer(), fmt::format("the key '{}' is written twice in one object; keep one", k)});
  }

  void value(const Json& v) {
    if (v.is_number_float() && std::abs(v.get<double>()) > FLT_MAX) {
      faults_.push_back({pointer(), fmt::format("the number {} is too large; numbers stay "
                                                "within ±3.4e38",
                                                v.get<double>())});
    } else if (v.is_number_unsigned() &&
               v.get<std::uint64_t>() >
                   static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      faults_.push_back({pointer(), fmt::format("the whole number {} is too large; whole numbers "
                                                "stay within ±9223372036854775807",
                                                v.get<std::uint64_t>())});
    }
  }

  // A value or a closed container took its place in the one around it.
  void advance() {
    if (open_ > 0 && frames_[open_ - 1].array) ++frames_[open_ - 1].index;
  }

  std::string pointer() const {
    std::string out;
    for (std::size_t i = 0; i < open_; ++i) {
      const Frame& f = frames_[i];
      out += "/" + (f.array ? std::to_string(f.index) : escapeKey(f.key));
    }
    return out;
  }

  std::vector<JsonFault>& faults_;
  std::vector<Frame> frames_;
  std::size_t open_ = 0;
};

}  // namespace

FileText readTextFile(const fs::path& file) {
  std::error_code ec;
  fs::file_status st = fs::status(file, ec);
  if (st.type() == fs::file_type::not_found) return {FileRead::Missing, {}, {}};
  if (ec) return refused(fmt::format("cannot be looked at: {}", ec.message()));
  if (fs::is_directory(st)) return refused("is a folder, not a file");
  if (!fs::is_regular_file(st)) return refused("is a device, pipe or socket, not a file");
  std::ifstream in(file, std::ios::binary);
  if (!in) return refused("cannot be opened for reading; check its permissions");
  FileText out;
  std::string chunk(kChunkBytes, '\0');
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    out.text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (out.text.size() > kMaxJsonFileBytes)
      return refused(fmt::format("is larger than {} MB, the most a game file may be",
                                 kMaxJsonFileBytes >> 20));
  }
  if (in.bad()) return refused("could not be read to its end");
  return out;
}

ParsedJson parseJsonText(const std::string& text) {
  ParsedJson out;
  PathTracker tracker(out.faults);
  try {
    out.doc = Json::parse(text, [&tracker](int depth, Json::parse_event_t event, Json& parsed) {
      return tracker(depth, event, parsed);
    });
  } catch (const TooDeep&) {
    out.doc.reset();
  } catch (const Json::out_of_range& e) {
    out.doc.reset();
    out.faults.push_back(
        {"",
         fmt::format("a number is too large to read ({}); numbers stay within ±3.4e38", e.what())});
  } catch (const Json::exception& e) {
    out.doc.reset();
    out.faults.push_back({"", fmt::format("not valid JSON: {}", e.what())});
  }
  return out;
}

// Must: read a scene file's text into values as fast as the text allows, and give the same
// values and the same faults, word for word, as the shared JSON reader (parseJsonText).
//
// Assumes: nearly every file the game reads is valid and breaks none of that reader's rules
// (numbers that fit, keys written once, nesting within kMaxJsonDepth, well-formed UTF-8).
//
// Algorithm: a SAX pass of RapidJSON over a copy of the text, in place, with every number
// handed over as its text; the handler refuses to open a list or an object past
// kMaxJsonDepth, which bounds the reader's recursion. The handler types numbers as the
// shared reader does (a sign makes an integer signed, a fraction or an exponent makes it a
// float, one too large for its type becomes a float), checks what the shared reader checks
// (plus UTF-8 and lone surrogates, which RapidJSON lets through unchecked) and stops at the
// first thing that is not plainly fine. Finished lists and objects move from a stack of
// pending values into the arena; an object's members are sorted there, so that a repeated key
// shows as two neighbours. Whatever the pass refused goes to the shared reader, which finds
// and words every fault; the document it keeps despite them (repeated keys, numbers too large
// for a float) is copied in.

#include "engine/scene/SceneJson.hpp"

// Without RAPIDJSON_SSE2 or _SSE42: their block scan of strings lets the control characters
// 0x1A to 0x1F through, which the shared reader refuses.
#include <rapidjson/reader.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;

// Well-formed UTF-8 as the Unicode standard defines it (no overlong forms, no surrogates,
// nothing past U+10FFFF), as the shared reader requires of strings.
bool wellFormedUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p <= more) return false;
    if (p[1] < low || p[1] > high) return false;
    for (int k = 2; k <= more; ++k)
      if (p[k] < 0x80 || p[k] > 0xBF) return false;
    p += more + 1;
  }
  return true;
}

bool plainAscii(const char* s, std::size_t n) {
  unsigned char any = 0;
  for (std::size_t k = 0; k < n; ++k)
    any |= static_cast<unsigned char>(s[k]);
  return any < 0x80;
}

class FastReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, FastReader> {
 public:
  explicit FastReader(JsonDocs& docs) : docs_(docs) {
    values_.reserve(256);
    members_.reserve(256);
  }

  const JsonValue* document() const { return root_; }

  bool Null() { return put(JsonValue()); }
  bool Bool(bool b) { return put(JsonValue::boolean(b)); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    JsonValue v;
    return number(s, s + n, v) && put(v);
  }
  bool String(const char* s, rapidjson::SizeType n, bool) {
    if (!plainAscii(s, n) && !wellFormedUtf8({s, n})) return false;
    return put(JsonValue::string({s, n}));
  }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    if (!plainAscii(s, n) && !wellFormedUtf8({s, n})) return false;
    members_.push_back({{s, n}, JsonValue()});
    return true;
  }
  bool StartObject() { return open(true); }
  bool StartArray() { return open(false); }
  bool EndObject(rapidjson::SizeType count) {
    auto first = members_.end() - count;
    auto byKey = [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; };
    if (!std::is_sorted(first, members_.end(), byKey)) std::sort(first, members_.end(), byKey);
    if (std::adjacent_find(first, members_.end(), [](const JsonMember& a, const JsonMember& b) {
          return a.key == b.key;
        }) != members_.end())
      return false;
    JsonMember* kept = docs_.allocate<JsonMember>(count);
    std::uninitialized_copy(first, members_.end(), kept);
    members_.erase(first, members_.end());
    open_.pop_back();
    return put(JsonValue::object(kept, count));
  }
  bool EndArray(rapidjson::SizeType count) {
    auto first = values_.end() - count;
    JsonValue* kept = docs_.allocate<JsonValue>(count);
    std::uninitialized_copy(first, values_.end(), kept);
    values_.erase(first, values_.end());
    open_.pop_back();
    return put(JsonValue::array(kept, count));
  }

 private:
  bool open(bool object) {
    if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) return false;
    open_.push_back(object);
    return true;
  }

  bool put(const JsonValue& v) {
    if (open_.empty()) {
      JsonValue* kept = docs_.allocate<JsonValue>(1);
      *kept = v;
      root_ = kept;
    } else if (open_.back()) {
      members_.back().value = v;
    } else {
      values_.push_back(v);
    }
    return true;
  }

  // The float as the shared reader reads it (with strtod); false if strtod reads other than
  // the whole text.
  static bool strtodOf(const char* first, const char* last, double& out) {
    std::string text(first, last);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
  }

  // The number as the shared reader types it; false for one it would refuse.
  static bool number(const char* first, const char* last, JsonValue& out) {
    bool fraction =
        std::find_if(first, last, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) != last;
    if (!fraction) {
      if (*first == '-') {
        std::int64_t i = 0;
        if (std::from_chars(first, last, i).ec == std::errc()) {
          out = JsonValue::integer(i);
          return true;
        }
      } else {
        std::uint64_t u = 0;
        if (std::from_chars(first, last, u).ec == std::errc()) {
          // The shared reader refuses whole numbers past the signed 64-bit range.
          if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
          out = JsonValue::unsignedInteger(u);
          return true;
        }
      }
      // Too large for 64 bits: read as a float, as the shared reader does.
    }
    double d = 0.0;
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(first, last, d);
    if (ec == std::errc::result_out_of_range) {
      // Past the double's range either way: strtod says which way, as for the shared reader.
      if (!strtodOf(first, last, d)) return false;
    } else if (ec != std::errc() || end != last) {
      return false;
    }
#else
    // The browser build's C++ library reads no floats with from_chars.
    if (!strtodOf(first, last, d)) return false;
#endif
    if (!std::isfinite(d) || std::abs(d) > FLT_MAX) return false;
    out = JsonValue::number(d);
    return true;
  }

  JsonDocs& docs_;
  const JsonValue* root_ = nullptr;
  // Per open container, innermost last: true for an object.
  std::vector<bool> open_;
  // The values of the open lists and the members of the open objects, innermost last.
  std::vector<JsonValue> values_;
  std::vector<JsonMember> members_;
};

}  // namespace

const JsonValue kJsonNull;

JsonValue JsonValue::boolean(bool b) {
  JsonValue v;
  v.kind_ = Kind::Bool;
  v.b_ = b;
  return v;
}

JsonValue JsonValue::integer(std::int64_t i) {
  JsonValue v;
  v.kind_ = Kind::Integer;
  v.i_ = i;
  return v;
}

JsonValue JsonValue::unsignedInteger(std::uint64_t u) {
  JsonValue v;
  v.kind_ = Kind::Unsigned;
  v.u_ = u;
  return v;
}

JsonValue JsonValue::number(double d) {
  JsonValue v;
  v.kind_ = Kind::Float;
  v.d_ = d;
  return v;
}

JsonValue JsonValue::string(std::string_view s) {
  JsonValue v;
  v.kind_ = Kind::String;
  v.size_ = static_cast<std::uint32_t>(s.size());
  v.s_ = s.data();
  return v;
}

JsonValue JsonValue::array(const JsonValue* items, std::size_t count) {
  JsonValue v;
  v.kind_ = Kind::Array;
  v.size_ = static_cast<std::uint32_t>(count);
  v.items_ = items;
  return v;
}

JsonValue JsonValue::object(const JsonMember* members, std::size_t count) {
  JsonValue v;
  v.kind_ = Kind::Object;
  v.size_ = static_cast<std::uint32_t>(count);
  v.members_ = members;
  return v;
}

double JsonValue::asDouble() const {
  switch (kind_) {
    case Kind::Integer:
      return static_cast<double>(i_);
    case Kind::Unsigned:
      return static_cast<double>(u_);
    case Kind::Float:
      return d_;
    default:
      return 0.0;
  }
}

float JsonValue::asFloat() const {
  switch (kind_) {
    case Kind::Integer:
      return static_cast<float>(i_);
    case Kind::Unsigned:
      return static_cast<float>(u_);
    case Kind::Float:
      return static_cast<float>(d_);
    default:
      return 0.0f;
  }
}

std::int64_t JsonValue::asInt64() const {
  switch (kind_) {
    case Kind::Integer:
      return i_;
    case Kind::Unsigned:
      return static_cast<std::int64_t>(u_);
    case Kind::Float:
      return static_cast<std::int64_t>(d_);
    default:
      return 0;
  }
}

std::uint64_t JsonValue::asUint64() const {
  switch (kind_) {
    case Kind::Integer:
      return static_cast<std::uint64_t>(i_);
    case Kind::Unsigned:
      return u_;
    case Kind::Float:
      return static_cast<std::uint64_t>(d_);
    default:
      return 0;
  }
}

std::span<const JsonValue> JsonValue::items() const {
  if (kind_ != Kind::Array) return {};
  return {items_, size_};
}

std::span<const JsonMember> JsonValue::members() const {
  if (kind_ != Kind::Object) return {};
  return {members_, size_};
}

std::string JsonValue::dump() const {
  switch (kind_) {
    case Kind::Integer:
      return nlohmann::json(i_).dump();
    case Kind::Unsigned:
      return nlohmann::json(u_).dump();
    case Kind::Float:
      return nlohmann::json(d_).dump();
    default:
      return std::string(describeJson(*this));
  }
}

const JsonValue* JsonDocs::parse(const std::string& text, std::vector<JsonFault>& faults) {
  // A NUL byte would end RapidJSON's text early; the shared reader words what it is.
  if (text.find('\0') == std::string::npos) {
    std::string& copy = texts_.emplace_back(text);
    std::size_t start = copy.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    FastReader handler(*this);
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(copy.data() + start);
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    if (!reader.Parse<kFlags>(stream, handler).IsError()) return handler.document();
    texts_.pop_back();
  }
  ParsedJson parsed = parseJsonText(text);
  faults.insert(faults.end(), parsed.faults.begin(), parsed.faults.end());
  if (!parsed.doc) return nullptr;
  JsonValue* doc = allocate<JsonValue>(1);
  *doc = valueOf(*parsed.doc);
  return doc;
}

std::string_view JsonDocs::keep(std::string_view s) {
  char* kept = allocate<char>(s.size());
  std::memcpy(kept, s.data(), s.size());
  return {kept, s.size()};
}

void* JsonDocs::allocateBytes(std::size_t bytes, std::size_t align) {
  // Alignments are powers of two.
  std::size_t pad = (0 - reinterpret_cast<std::uintptr_t>(next_)) & (align - 1);
  if (bytes + pad > left_) {
    // Each block as large as all before it, so that a large scene takes a few.
    std::size_t size = std::max({bytes, kBlockBytes, held_});
    held_ += size;
    // Left uninitialised: everything is written before it is read.
    blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[size]));
    next_ = blocks_.back().get();
    left_ = size;
    pad = 0;
  }
  void* at = next_ + pad;
  next_ += pad + bytes;
  left_ -= pad + bytes;
  return at;
}

// The shared reader keeps at most kMaxJsonDepth levels, so the recursion is bounded.
JsonValue JsonDocs::valueOf(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean:
      return JsonValue::boolean(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return JsonValue::integer(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return JsonValue::unsignedInteger(j.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
      return JsonValue::number(j.get<double>());
    case nlohmann::json::value_t::string:
      return JsonValue::string(keep(j.get_ref<const std::string&>()));
    case nlohmann::json::value_t::array: {
      JsonValue* items = allocate<JsonValue>(j.size());
      std::size_t k = 0;
      for (const auto& e : j)
        items[k++] = valueOf(e);
      return JsonValue::array(items, j.size());
    }
    case nlohmann::json::value_t::object: {
      // The shared reader's objects are ordered by key already.
      JsonMember* members = allocate<JsonMember>(j.size());
      std::size_t k = 0;
      for (const auto& [key, value] : j.items())
        members[k++] = {keep(key), valueOf(value)};
      return JsonValue::object(members, j.size());
    }
    default:
      return JsonValue();
  }
}

std::string_view describeJson(const JsonValue& j) {
  switch (j.kind()) {
    case JsonValue::Kind::Null:
      return "null";
    case JsonValue::Kind::Bool:
      return "a boolean";
    case JsonValue::Kind::String:
      return "a string";
    case JsonValue::Kind::Integer:
    case JsonValue::Kind::Unsigned:
      return "an integer";
    case JsonValue::Kind::Float:
      return "a number with a fraction";
    case JsonValue::Kind::Array:
      return "a list";
    case JsonValue::Kind::Object:
      return "an object";
  }
  return "a value";
}

#pragma once

// The documents of scene files and prefabs as one scene read holds them: immutable values in
// an arena that lives as long as the compile. An object's members are sorted by key and its
// numbers typed as the shared JSON reader (engine/host/JsonFile) types them, so that what is
// read from them, and every fault about them, comes out as it does from that reader.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/host/JsonFile.hpp"

struct JsonMember;

class JsonValue {
 public:
  // Whole numbers from 0 up are Unsigned, negative ones Integer; either is an integer.
  enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

  JsonValue() : u_(0) {}
  static JsonValue boolean(bool b);
  static JsonValue integer(std::int64_t i);
  static JsonValue unsignedInteger(std::uint64_t u);
  static JsonValue number(double d);
  static JsonValue string(std::string_view s);
  static JsonValue array(const JsonValue* items, std::size_t count);
  static JsonValue object(const JsonMember* members, std::size_t count);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isBool() const { return kind_ == Kind::Bool; }
  bool isString() const { return kind_ == Kind::String; }
  bool isNumber() const {
    return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Float;
  }
  bool isInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
  bool isUnsigned() const { return kind_ == Kind::Unsigned; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool isObject() const { return kind_ == Kind::Object; }

  // Entries of a list or members of an object; 0 for anything else.
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  bool asBool() const { return b_; }
  std::string_view asString() const { return {s_, size_}; }
  // Numbers converted as the shared reader converts them (a C++ cast from what was stored).
  double asDouble() const;
  float asFloat() const;
  std::int64_t asInt64() const;
  std::uint64_t asUint64() const;

  std::span<const JsonValue> items() const;
  std::span<const JsonMember> members() const;
  const JsonValue& operator[](std::size_t index) const { return items_[index]; }
  // The member of that key; nullptr when there is none (or this is no object). Inline, so that
  // a literal key is compared at its known length.
  const JsonValue* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // A number written as the shared reader writes it back, for a fault's sentence (anything
  // else is described).
  std::string dump() const;

 private:
  Kind kind_ = Kind::Null;
  std::uint32_t size_ = 0;
  union {
    bool b_;
    std::int64_t i_;
    std::uint64_t u_;
    double d_;
    const char* s_;
    const JsonValue* items_;
    const JsonMember* members_;
  };
};

struct JsonMember {
  std::string_view key;
  JsonValue value;
};

inline const JsonValue* JsonValue::find(std::string_view key) const {
  if (kind_ != Kind::Object) return nullptr;
  const JsonMember* end = members_ + size_;
  // Most objects hold a handful of members; the sorted order helps the larger ones.
  if (size_ <= 8) {
    for (const JsonMember* m = members_; m != end; ++m)
      if (m->key == key) return &m->value;
    return nullptr;
  }
  const JsonMember* m = std::lower_bound(
      members_, end, key, [](const JsonMember& a, std::string_view k) { return a.key < k; });
  return m != end && m->key == key ? &m->value : nullptr;
}

// A null for look-ups that find nothing.
extern const JsonValue kJsonNull;

// Owns the documents of one scene read: the files' texts (strings point into them) and the
// values, in blocks that each hold as much as all before them. Nothing in it is freed one by
// one: it all goes with the arena.
class JsonDocs {
 public:
  JsonDocs() = default;
  JsonDocs(const JsonDocs&) = delete;
  JsonDocs& operator=(const JsonDocs&) = delete;

  // The document of a file's text; nullptr when the text is not JSON at all. Faults are
  // appended exactly as parseJsonText words them: a text that breaks any of its rules is handed
  // to it, and the document it keeps despite its faults is taken over.
  const JsonValue* parse(const std::string& text, std::vector<JsonFault>& faults);

  // Room for `count` objects, uninitialised, for the arena's lifetime: never destroyed, so only
  // for what needs no destructor (the scene reader keeps its raw nodes here too).
  template <class T>
  T* allocate(std::size_t count) {
    static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= alignof(std::max_align_t));
    return static_cast<T*>(allocateBytes(count * sizeof(T), alignof(T)));
  }

 private:
  void* allocateBytes(std::size_t bytes, std::size_t align);
  std::string_view keep(std::string_view s);
  JsonValue valueOf(const nlohmann::json& j);

  std::deque<std::string> texts_;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t held_ = 0;
};

// "null", "a boolean", "a string", "an integer", "a number with a fraction", "a list", "an object".
std::string_view describeJson(const JsonValue& j);

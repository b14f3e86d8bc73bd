// The scene reader's fast JSON pass must give what the shared JSON reader gives, value for
// value and fault for fault: every text below goes through both and is compared.

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "engine/host/JsonFile.hpp"
#include "engine/scene/SceneJson.hpp"

namespace {

using Json = nlohmann::json;

// Empty when `v` holds what `j` holds (types, numbers bit for bit, key order); else where not.
std::string mismatch(const JsonValue& v, const Json& j, const std::string& at = "") {
  // The root has an empty path and is shown as "/". Keys are added to the path unescaped, which is
  // good enough for a message.
  auto differs = [&](const std::string& what) { return (at.empty() ? "/" : at) + ": " + what; };
  switch (j.type()) {
    case Json::value_t::null:
      return v.isNull() ? "" : differs("not null");
    case Json::value_t::boolean:
      return v.isBool() && v.asBool() == j.get<bool>() ? "" : differs("another boolean");
    case Json::value_t::number_integer:
      // The nlohmann parser stores literals with a minus sign as signed and other integers as
      // unsigned, so 5 and -5 arrive in different cases. The kind is compared as well as the
      // value.
      return v.kind() == JsonValue::Kind::Integer && v.asInt64() == j.get<std::int64_t>()
                 ? ""
                 : differs("another signed integer");
    case Json::value_t::number_unsigned:
      return v.isUnsigned() && v.asUint64() == j.get<std::uint64_t>()
                 ? ""
                 : differs("another unsigned integer");
    case Json::value_t::number_float:
      // Comparing the bits tells -0.0 from 0.0, which == would call equal, and shows a difference
      // in the last digit of rounding.
      return v.kind() == JsonValue::Kind::Float && std::bit_cast<std::uint64_t>(v.asDouble()) ==
                                                       std::bit_cast<std::uint64_t>(j.get<double>())
                 ? ""
                 : differs("another float");
    case Json::value_t::string:
      return v.isString() && v.asString() == j.get_ref<const std::string&>()
                 ? ""
                 : differs("another string");
    case Json::value_t::array: {
      // With equal sizes, the indexes used below are valid on both sides.
      if (!v.isArray() || v.size() != j.size()) return differs("another list");
      for (std::size_t k = 0; k < j.size(); ++k)
        if (std::string m = mismatch(v[k], j[k], at + "/" + std::to_string(k)); !m.empty())
          return m;
      return "";
    }
    case Json::value_t::object: {
      if (!v.isObject() || v.size() != j.size()) return differs("another object");
      // Steps through the members alongside the shared object. nlohmann::json keeps its keys
      // sorted, so {"b": 1, "a": 2} must list "a" before "b" here too; members left in file order
      // would fail.
      std::size_t k = 0;
      for (const auto& [key, value] : j.items()) {
        const JsonMember& m = v.members()[k++];
        if (m.key != key) return differs("key '" + std::string(m.key) + "' for '" + key + "'");
        if (std::string d = mismatch(m.value, value, at + "/" + key); !d.empty()) return d;
      }
      return "";
    }
    // The library also has binary and discarded values, which JSON text does not produce.
    default:
      return differs("a kind the shared reader does not make");
  }
}

// Runs one text through both readers and compares in turn whether there is a document, the faults
// in order, and the values.
void expectSameAsSharedReader(const std::string& text) {
  // Printed with escapes, so control characters and NUL bytes can be read in a failure.
  SCOPED_TRACE(::testing::PrintToString(text));
  ParsedJson shared = parseJsonText(text);
  JsonDocs docs;
  std::vector<JsonFault> faults;
  const JsonValue* doc = docs.parse(text, faults);
  // A failed assertion returns from this function only, so the caller still goes on to its next
  // text.
  ASSERT_EQ(doc != nullptr, shared.doc.has_value());
  // The loop indexes both lists by one counter, which needs equal lengths.
  ASSERT_EQ(faults.size(), shared.faults.size());
  for (std::size_t k = 0; k < faults.size(); ++k) {
    EXPECT_EQ(faults[k].pointer, shared.faults[k].pointer);
    EXPECT_EQ(faults[k].sentence, shared.faults[k].sentence);
  }
  // The shared document can be dereferenced here because the assertion above found both present or
  // both absent.
  if (doc != nullptr) {
    EXPECT_EQ(mismatch(*doc, *shared.doc), "");
  }
}

// nested(3) is "[[[]]]". The depth must not be negative, as the cast would turn it into an
// enormous length.
std::string nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(SceneJson, NumbersAreTypedAndRoundedAsTheSharedReaderDoes) {
  // The values sit on the edges of number types. 16777217 is 2^24 + 1, the first whole number a
  // float cannot hold, and 9007199254740993 is 2^53 + 1, the same for a double. The integers lie
  // on either side of the 32-bit and 64-bit limits, where the type chosen may change.
  const char* numbers[] = {
      "0", "-0", "-0.0", "1.0", "1E5", "1e05", "0.1", "0.30000000000000004", "16777217",
      "9007199254740993", "2147483648", "-2147483649", "4294967296", "9223372036854775807",
      // Past 64 bits: floats.
      "9223372036854775808", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
      "-9223372036854775809", "123456789012345678901234567890",
      // The float limit, and past it.
      "3.4028235e38", "3.4028236e38", "-3.5e38", "1e39", "1e308", "1.7976931348623157e308",
      // Past the double's range: too large, or rounded to zero or a denormal.
      "1e400", "-1e400", "1e-400", "-1e-400", "4.9e-324", "2.4e-320", "1.5e-45",
      "2.2250738585072011e-308", "0.0000001e316",
      // Not numbers.
      "01", "1.", ".5", "1e", "+1", "-", "0x10", "NaN", "Infinity"};
  for (const char* n : numbers) {
    // Here the number ends at a bracket, in the next text at a comma with another member after it,
    // so both ways of ending a number are covered.
    expectSameAsSharedReader(std::string("{\"a\": [") + n + "]}");
    expectSameAsSharedReader(std::string("{\"a\": {\"b\": ") + n + ", \"c\": 1}}");
  }
  // Very long digits instead of an exponent: a 1 with 400 zeros is past the double's range, and
  // 400 zeros after the point put the next value below it.
  expectSameAsSharedReader("[1" + std::string(400, '0') + "]");
  expectSameAsSharedReader("[0." + std::string(400, '0') + "1]");
}

TEST(SceneJson, StringsAreCheckedAsUtf8AsTheSharedReaderChecksThem) {
  // Entries with a single backslash put raw bytes into the text; those with a doubled one leave
  // the escape for the JSON reader to decode.
  const char* texts[] = {
      "\xC3\xA9", "\xF0\x9F\x98\x80", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xF4\x8F\xBF\xBF", "\x7F",
      // Ill-formed: a lone byte, overlong forms, surrogates, past U+10FFFF, cut short.
      "\xC3\x28", "\x80", "\xFF", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80",
      "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xE2\x82", "\xF0\x90\x80",
      // Escapes, and surrogates that do not pair.
      "\\u00e9", "\\uD83D\\uDE00", "\\udbff\\udfff", "\\u0000", "\\/\\b\\f\\n\\r\\t\\\"\\\\",
      "\\uDC00", "\\uDFFF", "\\uD800", "\\uD800x", "\\uD800\\u0041", "\\x", "\\u12", "\\U0041",
      // Control characters are escaped or refused.
      "\t", "\x01", "\x19", "\x1A", "\x1E", "\x1F"};
  // Short and long, for a reader that scans long strings in blocks.
  const std::string pad(40, 'x');
  // Each text is tried as a value and as a key, short and padded. One cut short, such as E2 82,
  // meets the closing quote in the short form and an 'x' in the padded one.
  for (const char* s : texts) {
    expectSameAsSharedReader(std::string("{\"a\": \"x") + s + "\"}");
    expectSameAsSharedReader(std::string("{\"k") + s + "\": 1}");
    expectSameAsSharedReader("{\"a\": \"" + pad + s + pad + "\"}");
    expectSameAsSharedReader("{\"" + pad + s + pad + "\": 1}");
  }
}

TEST(SceneJson, RepeatedKeysAreFoundWhereverTheyAre) {
  std::string many = "{";
  // The 40 members use only 17 names, p0 to p16. p0 to p5 come three times (p0 at 0, 17 and 34)
  // and the others twice, with the repeats far apart.
  for (int k = 0; k < 40; ++k)
    many += (k > 0 ? ", \"p" : "\"p") + std::to_string(k % 17) + "\": " + std::to_string(k);
  many += "}";
  // The nested text has repeated keys at two levels and a number past the double's range, so the
  // order in which faults are listed is compared as well.
  for (const std::string& text : {
           std::string(R"({"b": 1, "a": 2, "b": 3})"),
           std::string(R"({"o": [{"x": 1}, {"y": {"z": 1, "z": [1e400]}}], "o": 2})"),
           std::string(R"({"x/y~": {"k": 1, "k": 2}, "n": 1e300, "n": 1})"),
           many,
           // Keys the same but for their escapes, and members already in order.
           std::string(R"({"a\u0062": 1, "ab": 2})"),
           std::string(R"({"a": 1, "b": 2, "c": 3})"),
       })
    expectSameAsSharedReader(text);
}

TEST(SceneJson, WhatIsNotJsonIsRefusedWithTheSharedReadersWords) {
  // Texts with a NUL byte give their length, because a std::string made from a plain literal would
  // end at the first NUL. The 9 counts the eight characters of {"a": 1} and the NUL.
  const std::string texts[] = {
      "", " ", "null", "[]", "\"x\"", "1", "{}", "{\"a\": []} x", "{\"a\": [],}", "[1,]",
      "// c\n{}", "{\"a\": [] /* c */}", "{'a': 1}", "[tru]", "[true, false, null]", "{\"a\" 1}",
      "{\"a\": [] ", "[1]]", "{}{}", "\r\n{\"a\": 1}\n\t ", "\v[]", "\f[]",
      // A byte-order mark is skipped once, at the very start.
      "\xEF\xBB\xBF{\"a\": 1}", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "\xEF\xBB{}", " \xEF\xBB\xBF{}",
      // A NUL byte anywhere.
      std::string("{\"a\": 1}\0", 9), std::string("{\"a\": \"x\0y\"}", 12), std::string("\0{}", 3),
      std::string("[1\0]", 4)};
  for (const std::string& t : texts)
    expectSameAsSharedReader(t);
}

TEST(SceneJson, NestingIsBoundedAtTheSharedReadersDepth) {
  // One below the limit, the limit itself, one above, and a depth at which a reader that kept
  // recursing could run out of stack.
  for (int depth : {kMaxJsonDepth - 1, kMaxJsonDepth, kMaxJsonDepth + 1, 100000}) {
    expectSameAsSharedReader(nested(depth));
    std::string objects;
    // Depth 2 gives {"a":{"a":1}}, so objects are nested exactly as deep as the lists above.
    for (int k = 0; k < depth; ++k)
      objects += "{\"a\":";
    objects += "1" + std::string(static_cast<std::size_t>(depth), '}');
    expectSameAsSharedReader(objects);
  }
}

}  // namespace

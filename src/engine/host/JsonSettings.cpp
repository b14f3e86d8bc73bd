/*
 * Loads a settings document and finds texts in it by dotted path. Whatever the file holds, load()
 * returns a usable object: a missing or faulty file gives empty settings, and only the missing one
 * adds no fault.
 */
#include "engine/host/JsonSettings.hpp"

#include <fmt/format.h>

#include "engine/host/JsonFile.hpp"

JsonSettings JsonSettings::load(const std::filesystem::path& file, Log& log,
                                std::vector<std::string>& faults) {
  std::string shown = file.generic_string();
  FileText read = readTextFile(file);
  if (read.status == FileRead::Missing) return JsonSettings(nlohmann::json::object(), shown, &log);
  if (read.status == FileRead::Refused) {
    faults.push_back(fmt::format("{}: /: the file {}", shown, read.why));
    return JsonSettings(nlohmann::json::object(), shown, &log);
  }
  ParsedJson parsed = parseJsonText(read.text);
  for (const JsonFault& f : parsed.faults)
    faults.push_back(
        fmt::format("{}: {}: {}", shown, f.pointer.empty() ? "/" : f.pointer, f.sentence));
  // One fault drops the whole document. An empty fault list also means doc is present, which the
  // dereference below relies on.
  if (!parsed.faults.empty()) return JsonSettings(nlohmann::json::object(), shown, &log);
  nlohmann::json values = std::move(*parsed.doc);
  if (!values.is_object()) {
    faults.push_back(shown + ": /: the settings are one JSON object of named values");
    values = nlohmann::json::object();
  }
  return JsonSettings(std::move(values), shown, &log);
}

std::string JsonSettings::text(std::string_view path) const {
  const nlohmann::json* at = &values_;
  size_t start = 0;
  // For "menu.title" the first pass finds "menu" and moves start to 5; the second finds "title"
  // and, with no dot left, stops.
  while (at != nullptr) {
    size_t dot = path.find('.', start);
    std::string key(
        path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    auto it = at->is_object() ? at->find(key) : at->end();
    at = it == at->end() ? nullptr : &*it;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // A number or object at the path counts as missing too.
  if (at != nullptr && at->is_string()) return at->get<std::string>();
  if (log_ != nullptr) log_->write(fmt::format("settings: no text '{}' in {}", path, shownName_));
  return {};
}

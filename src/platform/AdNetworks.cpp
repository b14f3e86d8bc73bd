/*
 * Collects the targeting of one ad load through chained calls. Each builder method stores its
 * value in the request and appends a readable line to `steps`, then returns the same builder.
 * build() hands out a copy, so the builder can go on changing without touching a request already
 * built.
 */
#include "platform/AdNetworks.hpp"

namespace {
const char* genderName(AdGender g) {
  switch (g) {
    case AdGender::Male:
      return "male";
    case AdGender::Female:
      return "female";
    case AdGender::Unknown:
      break;
  }
  // Reached by Unknown, and by any value outside the enumerators.
  return "unknown";
}
}  // namespace

AdRequestBuilder& AdRequestBuilder::addTestDevice(std::string_view device) {
  request_.testDevices.emplace_back(device);
  request_.steps.push_back("addTestDevice " + std::string(device));
  return *this;
}

AdRequestBuilder& AdRequestBuilder::addKeyword(std::string_view keyword) {
  request_.keywords.emplace_back(keyword);
  request_.steps.push_back("addKeyword " + std::string(keyword));
  return *this;
}

AdRequestBuilder& AdRequestBuilder::setGender(AdGender gender) {
  // A later call replaces the gender, yet both stay in `steps`: Male then Female leaves Female and
  // two lines. Test devices, keywords and extras accumulate instead, duplicates included.
  request_.gender = gender;
  request_.steps.push_back(std::string("setGender ") + genderName(gender));
  return *this;
}

AdRequestBuilder& AdRequestBuilder::setBirthday(AdDate date) {
  request_.birthday = date;
  // Parts are written without padding or range checks, so 2001, 2, 3 gives "2001-2-3".
  request_.steps.push_back("setBirthday " + std::to_string(date.year) + "-" +
                           std::to_string(date.month) + "-" + std::to_string(date.day));
  return *this;
}

AdRequestBuilder& AdRequestBuilder::tagForChildDirectedTreatment(bool childDirected) {
  request_.childDirected = childDirected;
  request_.steps.push_back(std::string("tagForChildDirectedTreatment ") +
                           (childDirected ? "true" : "false"));
  return *this;
}

AdRequestBuilder& AdRequestBuilder::addExtra(std::string_view key, std::string_view value) {
  request_.extras.emplace_back(key, value);
  request_.steps.push_back("addExtra " + std::string(key) + "=" + std::string(value));
  return *this;
}

/*
 * Logs each link request, but only the first of repeated quit requests.
 */
#include "engine/host/HeadlessApp.hpp"

#include <string>

void HeadlessApp::quit() {
  if (!quit_) log_.write("app: quit requested");
  quit_ = true;
}

void HeadlessApp::openUrl(std::string_view url) {
  log_.write("app: open " + std::string(url));
}

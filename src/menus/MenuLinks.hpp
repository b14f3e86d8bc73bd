#pragma once

#include <string>
#include <string_view>

#include "platform/AppServices.hpp"
#include "platform/Settings.hpp"

// The web pages the menus open. Hosts, the developer's store name and the application id are
// settings ("links.*" in content/settings.json); paths and the query key are fixed here.
enum class MenuLink {
  // The store's list of the developer's apps.
  DeveloperApps,
  // This game's page in the store.
  GamePage,
  // The privacy policy on the developer's web site.
  PrivacyPage,
};

// Either the address to open, or the one log line that says why it is not opened.
struct MenuLinkAddress {
  std::string url;
  std::string problem;
};

MenuLinkAddress menuLink(MenuLink link, const Settings& settings);

// Hands the link to the platform; returns the line to log when it is not opened, else empty.
std::string openMenuLink(MenuLink link, const Settings& settings, AppServices& app);

// A query value as a form would send it: unreserved characters kept, spaces as '+', every
// other byte as %XX.
std::string encodeQueryValue(std::string_view value);

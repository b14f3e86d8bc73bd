// Builds the menus' web addresses from the settings. The host comes first and decides where a
// link goes, so it must be a plain host name (letters, digits, '-', '.', an optional ":port");
// anything else refuses the link instead of pointing it somewhere unexpected. The query value
// is percent-encoded byte by byte (UTF-8 stays UTF-8), with spaces written as '+'.
#include "menus/MenuLinks.hpp"

namespace {

bool isHostName(std::string_view host) {
  if (host.empty()) return false;
  for (char ch : host) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
              ch == '-' || ch == '.' || ch == ':';
    if (!ok) return false;
  }
  return true;
}

bool isUnreserved(unsigned char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
         ch == '-' || ch == '_' || ch == '.' || ch == '~';
}

struct LinkParts {
  const char* name;
  const char* hostKey;
  const char* path;
  // Empty for a page without a query.
  const char* queryKey;
  const char* queryValueKey;
};

LinkParts partsOf(MenuLink link) {
  switch (link) {
    case MenuLink::DeveloperApps:
      return {"developer's apps", "links.storeHost", "/store/apps/developer", "id",
              "links.developerName"};
    case MenuLink::GamePage:
      return {"game's store page", "links.storeHost", "/store/apps/details", "id",
              "links.applicationId"};
    case MenuLink::PrivacyPage:
      break;
  }
  return {"privacy policy", "links.privacyHost", "/privacy.html", "", ""};
}

}  // namespace

std::string encodeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    auto ch = static_cast<unsigned char>(c);
    if (isUnreserved(ch)) {
      out += c;
    } else if (ch == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 0x0F];
    }
  }
  return out;
}

MenuLinkAddress menuLink(MenuLink link, const Settings& settings) {
  LinkParts parts = partsOf(link);
  std::string host = settings.text(parts.hostKey);
  if (!isHostName(host)) {
    return {{},
            "menus: '" + host + "' from " + parts.hostKey + " is not a host name; the " +
                parts.name + " link is not opened"};
  }
  std::string url = "https://" + host + parts.path;
  if (*parts.queryKey != '\0') {
    url += std::string("?") + parts.queryKey + "=" +
           encodeQueryValue(settings.text(parts.queryValueKey));
  }
  return {url, {}};
}

std::string openMenuLink(MenuLink link, const Settings& settings, AppServices& app) {
  MenuLinkAddress address = menuLink(link, settings);
  if (address.problem.empty()) app.openUrl(address.url);
  return address.problem;
}

#include "engine/runner/ScenarioDump.hpp"

#include <nlohmann/json.hpp>

#include "engine/runner/Autopilot.hpp"

namespace {

// Whether a result dialog is showing; null when no script has the field naming it.
nlohmann::json dialogShown(World& world, std::string_view field) {
  std::optional<bool> shown = resultDialogShown(world, field);
  return shown ? nlohmann::json(*shown) : nlohmann::json(nullptr);
}

}  // namespace

std::string dumpWorld(World& world, const SceneLoader& loader, const SqlitePrefsStore& prefs,
                      const LogBuffer& log, const AdSimulators& ads) {
  using nlohmann::json;
  json d = json::object();
  d["scene"] = {{"name", loader.currentName()}, {"buildIndex", loader.currentBuildIndex()}};
  d["frame"] = world.clock().frameCount();
  d["time"] = world.clock().time();
  d["timeScale"] = world.clock().timeScale();
  json objects = json::array();
  json widgets = json::array();
  for (SceneObject o : world.objects()) {
    std::string path = o.path();
    objects.push_back({{"path", path}, {"active", o.activeInHierarchy()}});
    ObjectComponents* c = world.components(o);
    if (c->text || c->image || c->button || c->slider) {
      json w = {{"path", path}};
      if (c->text) w["text"] = c->text->text;
      if (c->image) w["fill"] = c->image->fillAmount;
      if (c->button) w["interactable"] = c->button->interactable;
      if (c->slider) w["value"] = c->slider->value;
      widgets.push_back(std::move(w));
    }
  }
  d["objects"] = std::move(objects);
  d["widgets"] = std::move(widgets);
  json p = json::object();
  for (const auto& [k, v] : prefs.entries())
    p[k] = v;
  d["prefs"] = std::move(p);
  d["log"] = log.lines();
  d["ads"] = ads.calls();
  d["outcome"] = {{"success", dialogShown(world, "dia_success")},
                  {"failure", dialogShown(world, "dia_failed")}};
  return d.dump(2);
}

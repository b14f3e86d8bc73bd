/*
 * Turns the state of a run into one indented JSON text: the scene and clock, the objects, the
 * widgets, then preferences, log, ad calls and outcome facts. One walk over the world's objects
 * fills both the object and widget lists, in the same order. The keys inside each JSON object come
 * out sorted, whatever order they are set in here.
 */
#include "engine/runner/ScenarioDump.hpp"

#include <nlohmann/json.hpp>

#include "engine/runner/StateDump.hpp"

std::string dumpWorld(const DumpContext& c, const std::vector<DumpFact>& outcome, bool state) {
  using nlohmann::json;
  World& world = c.world;
  json d = json::object();
  d["scene"] = {{"name", c.loader.currentName()}, {"buildIndex", c.loader.currentBuildIndex()}};
  d["frame"] = world.clock().frameCount();
  d["time"] = world.clock().time();
  d["timeScale"] = world.clock().timeScale();
  json objects = json::array();
  json widgets = json::array();
  for (SceneObject o : world.objects()) {
    std::string path = o.path();
    json entry = {{"path", path}, {"active", o.activeInHierarchy()}};
    // Full state is added only on request; path and active flag are there for each object,
    // inactive ones too.
    if (state) entry["state"] = objectState(world, o);
    objects.push_back(std::move(entry));
    // Used without a null check: this relies on the world having a component record for each
    // object it lists.
    const ObjectComponents* oc = world.componentsOf(o.id());
    // An object with several of these parts still makes one widget entry: a button with an image
    // gets both "fill" and "interactable".
    if (oc->get<TextData>() || oc->get<ImageData>() || oc->get<ButtonData>() ||
        oc->get<SliderData>()) {
      json w = {{"path", path}};
      if (oc->get<TextData>()) w["text"] = oc->get<TextData>()->text;
      if (oc->get<ImageData>()) w["fill"] = oc->get<ImageData>()->fillAmount;
      if (oc->get<ButtonData>()) w["interactable"] = oc->get<ButtonData>()->interactable;
      if (oc->get<SliderData>()) w["value"] = oc->get<SliderData>()->value;
      widgets.push_back(std::move(w));
    }
  }
  if (state) d["vehicleSettings"] = vehicleSettingsState(world);
  d["objects"] = std::move(objects);
  d["widgets"] = std::move(widgets);
  // Made an object up front so that no preferences print as {} and not null.
  json p = json::object();
  for (const auto& [k, v] : c.prefs.entries())
    p[k] = v;
  d["prefs"] = std::move(p);
  d["log"] = c.log.lines();
  d["ads"] = c.ads.calls();
  json facts = json::object();
  // A fact without a value is kept as null, so a reader can tell it from one that was not asked
  // for.
  for (const auto& [name, value] : outcome)
    facts[name] = value ? json(*value) : json(nullptr);
  d["outcome"] = std::move(facts);
  // Names and keys come from files and the command line: text that is not UTF-8 is shown
  // with replacement characters rather than refused.
  return d.dump(2, ' ', false, json::error_handler_t::replace);
}

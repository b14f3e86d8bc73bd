/*
 * Defines the GuideArrow kind: two required lists of links, and an optional tag, height, label and
 * model path. The model is checked with the component itself, while the label waits for the object
 * rules, since it depends on what another object declares. `shown` gets no property because it is
 * runtime state.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/GuideArrowData.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/ModelPath.hpp"

const ComponentKind& GuideArrowKind() {
  static const ComponentKind kind =
      KindBuilder<GuideArrowData>("GuideArrow", KindSystem::Runtime)
          .links("carriers", &GuideArrowData::carriers,
                 "'carriers' must list the objects the arrow rides over")
          .links("targets", &GuideArrowData::targets,
                 "'targets' must list the goals the arrow points at, in order")
          .text("targetTag", &GuideArrowData::targetTag)
          .number("height", &GuideArrowData::height, "m",
                  {Range::Low::AtLeast, 0.0f, std::nullopt, false})
          .link("label", &GuideArrowData::label)
          .text("model", &GuideArrowData::model)
          .check([](KindContext& c) {
            // The data starts with a default path, so the model is checked even when the file
            // omits it.
            checkModelFile(c, "GuideArrow", c.get<GuideArrowData>()->model,
                           "models/guide_arrow.glb", "model");
          })
          .objectRules([](KindContext& c) {
            int label = c.linked("label");
            // No label gives -1 and passes.
            if (label >= 0 && !c.nodeDeclares(label, "Text"))
              c.fault("GuideArrow", "label",
                      "'" + c.pathOf(label) + "' has no Text to show the distance in");
          })
          .build();
  return kind;
}

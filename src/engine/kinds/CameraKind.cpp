/*
 * Defines the Camera kind: a field of view above 0 degrees with a maximum of 180, and near and far
 * distances above 0 m.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/RenderData.hpp"

const ComponentKind& CameraKind() {
  static const ComponentKind kind = KindBuilder<CameraData>("Camera", KindSystem::Render)
                                        .number("fieldOfView", &CameraData::fieldOfView, "degrees",
                                                {Range::Low::Above, 0.0f, 180.0f, false})
                                        .positive("near", &CameraData::near, "m")
                                        .positive("far", &CameraData::far, "m")
                                        .check([](KindContext& c) {
                                          // A property the file left out still holds its default
                                          // here, so writing only 'near' can trip the rule.
                                          const CameraData& d = *c.get<CameraData>();
                                          // Equal distances are refused too: near 0.5 with far 0.5
                                          // faults.
                                          if (d.far <= d.near)
                                            c.fault("Camera", "far", "'far' must be beyond 'near'");
                                        })
                                        .build();
  return kind;
}

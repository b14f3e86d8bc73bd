/*
 * Defines the DriveButton kind. The action is stored by its position in the list, so the names
 * must keep the order of DriveButtonData::Action: "left" is index 2, Action::Left.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/DriveControls.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& DriveButtonKind() {
  static const ComponentKind kind = KindBuilder<DriveButtonData>("DriveButton", KindSystem::Input)
                                        .choice("action", &DriveButtonData::action,
                                                {"gas", "brake", "left", "right", "calibrate"})
                                        .link("sensitivity", &DriveButtonData::sensitivity)
                                        .build();
  return kind;
}

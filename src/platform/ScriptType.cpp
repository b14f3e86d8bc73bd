/*
 * Maps each field kind to a short phrase for the value it expects, so that Vec3 reads "3-vector
 * [x, y, z]" and Enum asks for a value name rather than a number.
 */
#include "platform/ScriptType.hpp"

// The returned views point at string literals, so they stay valid for the whole run.
std::string_view fieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int:
      return "integer";
    case FieldKind::Float:
      return "number";
    case FieldKind::Bool:
      return "boolean";
    case FieldKind::String:
      return "string";
    case FieldKind::Enum:
      return "enumeration value name";
    case FieldKind::Vec3:
      return "3-vector [x, y, z]";
    case FieldKind::Object:
      return "object path";
    case FieldKind::ObjectList:
      return "list of object paths";
    case FieldKind::IntList:
      return "list of integers";
    case FieldKind::Text:
      return "text label reference";
    case FieldKind::Image:
      return "image reference";
    case FieldKind::Button:
      return "button reference";
    case FieldKind::Slider:
      return "slider reference";
    case FieldKind::Script:
      return "script reference";
    case FieldKind::Animator:
      return "animator reference";
    case FieldKind::AnimatorController:
      return "animation controller name";
    case FieldKind::ClipPlayer:
      return "clip player reference";
    case FieldKind::Joystick:
      return "joystick reference";
    case FieldKind::VehicleSettings:
      return "vehicle settings name";
  }
  // Reached only by a value outside the enumerators, because each kind returns inside the switch.
  return "value";
}

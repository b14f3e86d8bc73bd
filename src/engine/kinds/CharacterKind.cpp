/*
 * Defines the Character kind and its rules in two stages. Its own check compares the sizes and
 * looks at the linked joystick; the object rules then refuse components that clash with it on the
 * same object.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/KindList.hpp"
#include "engine/kinds/PhysicsData.hpp"
#include "platform/Physics.hpp"

const ComponentKind& CharacterKind() {
  static const ComponentKind kind =
      KindBuilder<CharacterData>("Character", KindSystem::Physics)
          .link("joystick", &CharacterData::joystick)
          .positive("radius", &CharacterData::radius, "m")
          .positive("height", &CharacterData::height, "m")
          .positive("turnSpeed", &CharacterData::turnSpeed, "degrees/s")
          .positive("stepHeight", &CharacterData::stepHeight, "m")
          .check([](KindContext& c) {
            const CharacterData& d = *c.get<CharacterData>();
            // Equality passes: radius 0.5 accepts height 1.0.
            if (d.height < 2.0f * d.radius)
              c.fault("Character", "height", "'height' must be at least twice 'radius'");
            // An unresolved link gives -1, so a character without a joystick passes this rule.
            int n = c.linked("joystick");
            if (n >= 0 && !c.nodeDeclares(n, "Joystick"))
              c.fault("Character", "joystick",
                      "'joystick': object '" + c.pathOf(n) + "' has no Joystick component");
          })
          .objectRules([](KindContext& c) {
            const ObjectComponents& oc = c.components();
            // Tests the data and not declared names, so the one ColliderData test covers every
            // collider shape.
            if (oc.has<ColliderData>() || oc.has<BodyData>() || oc.has<VehicleData>() ||
                oc.has<TrafficCarData>())
              c.fault("Character", {},
                      "a character is its own capsule; remove the collider, Body, Vehicle or "
                      "TrafficCar");
          })
          .build();
  return kind;
}

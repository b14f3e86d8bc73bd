#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "engine/kinds/ComponentKind.hpp"

// Every kind, in the order of the kind list.
std::span<const ComponentKind* const> allKinds();
// The kind a scene file names, or null.
const ComponentKind* findKind(std::string_view name);
// The first kind that stores this data type (several may share one).
const ComponentKind* kindOf(const ComponentType& type);
// Every object slot a component of the object refers to.
void forEachLink(ObjectComponents& components, const std::function<void(SceneObject&)>& visit);
// Every bound action of the object: its button's clicks and its components' bindings.
void forEachBinding(ObjectComponents& components, const std::function<void(ClickBinding&)>& visit);
// Carries a component that the system gives effect to.
bool usesSystem(const ObjectComponents& components, KindSystem system);

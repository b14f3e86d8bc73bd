#pragma once

// Every component kind a scene file may declare, one line each. The order is the order in
// which their rules between components of one object run.
#define FT_COMPONENT_KINDS(X) \
  X(Text)                     \
  X(Image)                    \
  X(Button)                   \
  X(Slider)                   \
  X(Animator)                 \
  X(ClipPlayer)               \
  X(Joystick)                 \
  X(SteeringWheel)            \
  X(DriveButton)              \
  X(Tilt)                     \
  X(Hotkey)                   \
  X(Rect)                     \
  X(Camera)                   \
  X(Light)                    \
  X(Mesh)                     \
  X(Model)                    \
  X(Road)                     \
  X(Environment)              \
  X(BoxCollider)              \
  X(SphereCollider)           \
  X(CapsuleCollider)          \
  X(Character)                \
  X(Vehicle)                  \
  X(TrafficCar)               \
  X(Body)                     \
  X(Wheel)                    \
  X(FollowCamera)             \
  X(ParticleEmitter)          \
  X(Siren)                    \
  X(SoundSource)              \
  X(SoundCue)                 \
  X(ParticleLook)             \
  X(Events)                   \
  X(GuideArrow)

// Each kind's table, defined in its own file (<Name>Kind.cpp).
#define FT_DECLARE_KIND(Name) const ComponentKind& Name##Kind();
struct ComponentKind;
FT_COMPONENT_KINDS(FT_DECLARE_KIND)
#undef FT_DECLARE_KIND

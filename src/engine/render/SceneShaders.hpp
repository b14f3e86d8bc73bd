#pragma once

// The scene's shader sources. Attribute locations are DrawMesh's: 0-3 the vertex, 4-7 the
// instance's matrix, 8 its tint, 9 its glow.

// The most spot lights one frame lights the scene with (MAX_LIGHTS in kSpotLights).
constexpr int kMaxSpotLights = 8;

extern const char* const kSpotLights;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kVertexLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

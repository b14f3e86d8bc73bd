#include "engine/render/SceneShaders.hpp"

// Headlights and street lamps: soft-edged cones that fade out over their range. Each lamp's own
// numbers in three vectors, read by its index: picking a shared colour and cone by a per-pixel
// choice instead cost the software driver more than the reads it saved. What divides is worked
// out once a frame: the driver's divisions and square roots are its slowest sums. Put after the
// version line of the shaders that light with lamps.
const char* const kSpotLights = R"(#define MAX_LIGHTS 8
uniform vec4 lampAt[MAX_LIGHTS];     // position, then 1 / the range
uniform vec4 lampAim[MAX_LIGHTS];    // direction over the cone's soft width, then its edge over it
uniform vec3 lampColor[MAX_LIGHTS];
vec3 spotLight(int i, vec3 position, vec3 n) {
  vec4 at = lampAt[i];
  vec4 aim = lampAim[i];
  vec3 toLight = at.xyz - position;
  float inverse = inversesqrt(max(dot(toLight, toLight), 1e-8));  // 1 / the distance
  float t = clamp(-dot(toLight, aim.xyz) * inverse - aim.w, 0.0, 1.0);
  float cone = t * t * (3.0 - 2.0 * t);
  float fall = clamp(1.0 - dot(toLight, toLight) * inverse * at.w, 0.0, 1.0);
  // Wrapped, so the road a beam grazes still shows the beam's pool.
  float facing = clamp(dot(n, toLight) * inverse * 0.7 + 0.3, 0.0, 1.0);
  return lampColor[i] * facing * cone * fall * fall;
}
)";

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
layout(location = 3) in vec3 emissive;
layout(location = 4) in mat4 instanceModel;
layout(location = 8) in vec4 instanceTint;
layout(location = 9) in vec4 instanceGlow;
layout(location = 10) in vec3 pattern;
uniform mat4 viewProjection;
uniform mat4 lightViewProjection;
// The depth pass finds the same depths, so this pass shades only what it left in front.
invariant gl_Position;
out vec3 patternCoord;
out vec3 worldPosition;
out vec3 worldNormal;
// A face's colour and glow are its material's, the same at its every corner, so the pixels
// take them as they are instead of interpolating them.
flat out vec4 baseColor;
flat out vec3 glow;
out vec3 lightSpace;
#ifdef VERTEX_LIT
// The cheap picture: the light summed at the corners, no shadow map and no pattern.
uniform vec3 towardsSun;
uniform vec3 sunColor;
uniform vec3 ambientSky;
uniform vec3 ambientGround;
uniform int lampCount;
out vec3 vertexLight;
#endif
void main() {
  vec4 world = instanceModel * vec4(position, 1.0);
  worldPosition = world.xyz;
  // The inverse transpose of a rotation times a scale, without an inverse per vertex.
  mat3 m = mat3(instanceModel);
  vec3 squares = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  worldNormal = m * (normal / squares);
  baseColor = color * instanceTint;
  // A flashing part lights its left and right halves in turn; a self-lit one adds its own
  // colour to whatever light falls on it.
  bool flashing = instanceGlow.w > 0.5 && instanceGlow.w < 1.5;
  float flash = flashing ? (position.x < 0.0 ? instanceGlow.y : instanceGlow.z) : 1.0;
  vec3 selfLit = instanceGlow.w > 1.5 ? baseColor.rgb : vec3(0.0);
  glow = emissive * instanceGlow.x * flash + selfLit;
  // The sun's projection is orthographic (w stays 1): the shadow map's coordinates go
  // straight through.
  lightSpace = (lightViewProjection * world).xyz * 0.5 + 0.5;
  patternCoord = pattern;
#ifdef VERTEX_LIT
  vec3 n = normalize(worldNormal);
  vertexLight = mix(ambientGround, ambientSky, n.y * 0.5 + 0.5) +
                sunColor * max(dot(n, towardsSun), 0.0);
  for (int i = 0; i < lampCount; ++i) vertexLight += spotLight(i, world.xyz, n);
#endif
  gl_Position = viewProjection * world;
}
)";

// The pixel's own lamps come from the lamp grid (LampGrid.hpp): a cell lists at most four, and
// the loop ends as soon as every pixel of a block has added its own, so a pixel no lamp reaches
// pays for one lookup. Built without LAMPS (by day) it adds no lamp at all; built with PLAIN
// (for the faces without a pattern) it skips the pattern's lookup, which the software driver
// otherwise pays for on every pixel, branch or not.
const char* const kLitFragment = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
flat in vec4 baseColor;
flat in vec3 glow;
in vec3 lightSpace;
in vec3 patternCoord;  // uv, then the layer; a negative layer has no pattern
uniform sampler2DArray patterns;
uniform vec3 towardsSun;
uniform vec3 sunColor;
uniform vec3 ambientSky;
uniform vec3 ambientGround;
uniform vec3 fogColor;
uniform float fogScale;  // -2.5 / (ln 2 · fog distance²): the fog is 1 - 2^(fogScale · d²)
uniform vec3 eye;
uniform sampler2DShadow shadowMap;
out vec4 outColor;
float sunlit(vec3 n) {
  // Slope-scaled bias keeps lit faces free of acne; the filtered tap compares the four texels
  // round the point, which softens the edge.
  float bias = 0.0015 + 0.003 * (1.0 - max(dot(n, towardsSun), 0.0));
  float lit = texture(shadowMap, vec3(lightSpace.xy, lightSpace.z - bias));
  bool inside = all(greaterThanEqual(lightSpace, vec3(0.0))) && all(lessThanEqual(lightSpace, vec3(1.0)));
  return inside ? lit : 1.0;
}
#ifdef LAMPS
uniform highp usampler2D lampGrid;
uniform vec3 lampGridArea;  // where cell (0, 0) starts on x and z, cells a metre
vec3 lamps(vec3 n) {
  ivec2 cell = ivec2(floor((worldPosition.xz - lampGridArea.xy) * lampGridArea.z));
  cell = clamp(cell, ivec2(0), ivec2(LAMP_GRID_CELLS - 1));
  uvec4 ids = texelFetch(lampGrid, cell, 0);
  int count = int(ids.x != 255u) + int(ids.y != 255u) + int(ids.z != 255u) + int(ids.w != 255u);
  vec3 sum = vec3(0.0);
  for (int k = 0; k < count; ++k) {
    int i = int(k == 0 ? ids.x : (k == 1 ? ids.y : (k == 2 ? ids.z : ids.w)));
    sum += spotLight(i, worldPosition, n);
  }
  return sum;
}
#endif
void main() {
  vec3 n = normalize(worldNormal);
  float diffuse = max(dot(n, towardsSun), 0.0) * sunlit(n);
  vec3 ambient = mix(ambientGround, ambientSky, n.y * 0.5 + 0.5);
  vec3 base = baseColor.rgb;
#ifndef PLAIN
  // A layer is whole across a face, so the branch never splits a triangle's mip choice.
  if (patternCoord.z >= 0.0) base *= texture(patterns, patternCoord).rgb * 2.0;
#endif
  vec3 light = ambient + sunColor * diffuse;
#ifdef LAMPS
  light += lamps(n);
#endif
  vec3 lit = base * light + glow;
  vec3 away = worldPosition - eye;
  float fog = 1.0 - exp2(fogScale * dot(away, away));
  outColor = vec4(mix(lit, fogColor, fog), baseColor.a);
}
)";

// The cheap picture's pixels: the light its corners summed, the glow, the fog, and nothing read
// from a texture, each read costing the software driver about what the sun and fog together do.
const char* const kVertexLitFragment = R"(#version 330 core
in vec3 worldPosition;
flat in vec4 baseColor;
flat in vec3 glow;
in vec3 vertexLight;
uniform vec3 fogColor;
uniform float fogScale;  // as the lit shader's
uniform vec3 eye;
out vec4 outColor;
void main() {
  vec3 away = worldPosition - eye;
  float fog = 1.0 - exp2(fogScale * dot(away, away));
  outColor = vec4(mix(baseColor.rgb * vertexLight + glow, fogColor, fog), baseColor.a);
}
)";

// Depth only: the sun's shadow map, and the camera's depth before the lit pass. Its position is
// the lit shader's, to the last bit.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 4) in mat4 instanceModel;
uniform mat4 viewProjection;
invariant gl_Position;
void main() {
  vec4 world = instanceModel * vec4(position, 1.0);
  gl_Position = viewProjection * world;
}
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the screen at the far plane, drawn after the solid geometry so only the
// pixels nothing covers look up the sky along their view ray.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 inverseViewProjection;
// The far plane's point under the pixel, before the divide: linear across the screen.
out vec4 far;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  far = inverseViewProjection * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec4 far;
uniform vec3 eye;
uniform vec3 zenith;
uniform vec3 horizon;
uniform vec3 towardsSun;
uniform vec3 sunColor;
out vec4 outColor;
void main() {
  vec3 dir = normalize(far.xyz / far.w - eye);
  float up = max(dir.y, 0.0);
  vec3 sky = mix(horizon, zenith, pow(up, 0.6));
  float sun = pow(max(dot(dir, towardsSun), 0.0), 600.0);
  outColor = vec4(sky + sunColor * sun, 1.0);
}
)";

// A square turned to face the viewer, round and soft at its edge.
const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 corner;
layout(location = 4) in vec4 positionSize;
layout(location = 5) in vec4 color;
uniform mat4 viewProjection;
uniform vec3 cameraRight;
uniform vec3 cameraUp;
uniform vec3 eye;
uniform float fogScale;  // as the lit shader's
out vec2 uv;
out vec4 spriteColor;
// A sprite is a few metres across at most: its corners share the fog of its middle.
out float fog;
void main() {
  vec3 p = positionSize.xyz + (cameraRight * corner.x + cameraUp * corner.y) * positionSize.w;
  uv = corner.xy * 2.0;
  spriteColor = color;
  vec3 away = positionSize.xyz - eye;
  fog = 1.0 - exp2(fogScale * dot(away, away));
  gl_Position = viewProjection * vec4(p, 1.0);
}
)";

const char* const kSpriteFragment = R"(#version 330 core
in vec2 uv;
in vec4 spriteColor;
in float fog;
uniform vec3 fogColor;
out vec4 outColor;
void main() {
  float r = length(uv);
  if (r > 1.0) discard;
  outColor = vec4(mix(spriteColor.rgb, fogColor, fog), spriteColor.a * smoothstep(1.0, 0.5, r));
}
)";

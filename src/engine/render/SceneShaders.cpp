#include "engine/render/SceneShaders.hpp"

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
out vec3 patternCoord;
out vec3 worldPosition;
out vec3 worldNormal;
out vec4 baseColor;
out vec3 glow;
out vec4 lightSpace;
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
  lightSpace = lightViewProjection * world;
  patternCoord = pattern;
  gl_Position = viewProjection * world;
}
)";

const char* const kLitFragment = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
in vec4 baseColor;
in vec3 glow;
in vec4 lightSpace;
in vec3 patternCoord;  // uv, then the layer; a negative layer has no pattern
uniform sampler2DArray patterns;
uniform vec3 towardsSun;
uniform vec3 sunColor;
uniform vec3 ambientSky;
uniform vec3 ambientGround;
uniform vec3 fogColor;
uniform float fogDistance;
uniform vec3 eye;
uniform sampler2DShadow shadowMap;
uniform float shadowTexel;
#define MAX_LIGHTS 8
uniform int lightCount;
uniform vec3 lightPosition[MAX_LIGHTS];
uniform vec3 lightDirection[MAX_LIGHTS];
uniform vec3 lightColor[MAX_LIGHTS];
uniform vec3 lightShape[MAX_LIGHTS];  // cos of the cone's edge, cos inside the edge, range
out vec4 outColor;
float sunlit(vec3 n) {
  vec3 p = lightSpace.xyz / lightSpace.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  // Slope-scaled bias keeps lit faces free of acne; four taps soften the edge.
  float bias = 0.0015 + 0.003 * (1.0 - max(dot(n, towardsSun), 0.0));
  float sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * shadowTexel;
    sum += texture(shadowMap, vec3(p.xy + o, p.z - bias));
  }
  return sum * 0.25;
}
// Headlights and street lamps: soft-edged cones that fade out over their range.
vec3 lamps(vec3 n) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < lightCount; ++i) {
    vec3 toLight = lightPosition[i] - worldPosition;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-4);
    float cone = smoothstep(lightShape[i].x, lightShape[i].y, dot(-l, lightDirection[i]));
    float fall = clamp(1.0 - d / lightShape[i].z, 0.0, 1.0);
    // Wrapped, so the road a beam grazes still shows the beam's pool.
    float facing = clamp(dot(n, l) * 0.7 + 0.3, 0.0, 1.0);
    sum += lightColor[i] * facing * cone * fall * fall;
  }
  return sum;
}
void main() {
  vec3 n = normalize(worldNormal);
  float diffuse = max(dot(n, towardsSun), 0.0);
  if (diffuse > 0.0) diffuse *= sunlit(n);
  vec3 ambient = mix(ambientGround, ambientSky, n.y * 0.5 + 0.5);
  vec3 base = baseColor.rgb;
  // A layer is whole across a face, so the branch never splits a triangle's mip choice.
  if (patternCoord.z >= 0.0) base *= texture(patterns, patternCoord).rgb * 2.0;
  vec3 lit = base * (ambient + sunColor * diffuse + lamps(n)) + glow;
  float d = length(worldPosition - eye) / fogDistance;
  float fog = 1.0 - exp(-2.5 * d * d);
  outColor = vec4(mix(lit, fogColor, fog), baseColor.a);
}
)";

const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 4) in mat4 instanceModel;
uniform mat4 lightViewProjection;
void main() {
  gl_Position = lightViewProjection * instanceModel * vec4(position, 1.0);
}
)";

const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the screen at the far plane, drawn after the solid geometry so only the
// pixels nothing covers look up the sky along their view ray.
const char* const kSkyVertex = R"(#version 330 core
out vec2 ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec2 ndc;
uniform mat4 inverseViewProjection;
uniform vec3 eye;
uniform vec3 zenith;
uniform vec3 horizon;
uniform vec3 towardsSun;
uniform vec3 sunColor;
out vec4 outColor;
void main() {
  vec4 far = inverseViewProjection * vec4(ndc, 1.0, 1.0);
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
out vec2 uv;
out vec4 spriteColor;
out vec3 worldPosition;
void main() {
  vec3 p = positionSize.xyz + (cameraRight * corner.x + cameraUp * corner.y) * positionSize.w;
  uv = corner.xy * 2.0;
  spriteColor = color;
  worldPosition = p;
  gl_Position = viewProjection * vec4(p, 1.0);
}
)";

const char* const kSpriteFragment = R"(#version 330 core
in vec2 uv;
in vec4 spriteColor;
in vec3 worldPosition;
uniform vec3 fogColor;
uniform float fogDistance;
uniform vec3 eye;
out vec4 outColor;
void main() {
  float r = length(uv);
  if (r > 1.0) discard;
  float d = length(worldPosition - eye) / fogDistance;
  float fog = 1.0 - exp(-2.5 * d * d);
  outColor = vec4(mix(spriteColor.rgb, fogColor, fog), spriteColor.a * smoothstep(1.0, 0.5, r));
}
)";

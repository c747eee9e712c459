#include "engine/render/gl/gl_shaders.hpp"

namespace cb::gl {

const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aEmission;
#if INSTANCED
layout(location = 5) in vec4 iModel0;
layout(location = 6) in vec4 iModel1;
layout(location = 7) in vec4 iModel2;
layout(location = 8) in vec4 iModel3;
layout(location = 9) in vec4 iTint;
#else
// One object per draw: its pose as uniforms, not fetched again for every vertex, in one call:
// the model matrix, then the normal matrix in the first three columns and the tint in the last.
uniform mat4 uObject[2];
#endif

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uEmissionStrength;
uniform vec4 uColor;
uniform vec4 uTextureTransform;  // scale xy, offset zw
uniform float uLit;

out vec4 vColor;
out vec2 vUv;
out vec3 vFromCamera;  // a vector, not its length: only vectors interpolate exactly

void main() {
#if INSTANCED
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  // The normal matrix up to a positive factor (normalised below): the cofactors of the model's
  // 3 x 3 part, turned over for a mirroring pose as its inverse transpose would be.
  mat3 m = mat3(model);
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  mat3 normalMatrix = dot(m[0], cofactors[0]) < 0.0 ? -cofactors : cofactors;
  vec4 tint = iTint;
#else
  mat4 model = uObject[0];
  mat3 normalMatrix = mat3(uObject[1]);
  vec4 tint = uObject[1][3];
#endif
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 n = normalize(normalMatrix * aNormal);
  vec4 base = aColor * uColor * tint;
  // Faces turned up catch more of the sky than walls do; the sun adds on top.
  vec3 light = uAmbient * (0.9 + 0.1 * n.y) + uSunColor * max(dot(n, uToSun), 0.0);
  vec3 rgb = mix(base.rgb, base.rgb * light, uLit);
  rgb = mix(rgb, base.rgb * 1.15, clamp(aEmission * uEmissionStrength, 0.0, 1.0));
  vColor = vec4(rgb, base.a);
  vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
  vFromCamera = world.xyz - uCameraPosition;
  gl_Position = uViewProjection * world;
}
)";

// Compiled once per fog mode and with or without a texture (see sceneFragmentDefines): a software
// rasteriser runs every branch of a shader for every pixel, so the choices are made here, once.
const char* const kSceneFragment = R"(
in vec4 vColor;
in vec2 vUv;
in vec3 vFromCamera;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform vec4 uFog;  // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
out vec4 fragColor;

void main() {
#if TEXTURED
  vec4 c = vColor * texture(uTexture, vUv);
#else
  vec4 c = vColor;
#endif
#if FOG_MODE == 0
  fragColor = c;
#else
  float distance = length(vFromCamera);
#if FOG_MODE == 3
  float d = uFog.y * distance;
  float keep = exp(-d * d);
#elif FOG_MODE == 2
  float keep = exp(-uFog.y * distance);
#else
  float keep = clamp((uFog.w - distance) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
#endif
  fragColor = vec4(mix(uFogColor, c.rgb, keep), c.a);
#endif
}
)";

std::string sceneVertexDefines(bool instanced) {
  return std::string("#define INSTANCED ") + (instanced ? "1" : "0") + "\n";
}

std::string sceneFragmentDefines(int fogMode, bool textured) {
  return "#define FOG_MODE " + std::to_string(fogMode) + "\n#define TEXTURED " +
         (textured ? "1" : "0") + "\n";
}

// One triangle over the whole viewport at the far plane. The view ray from the near plane to the
// far plane is affine in screen position (both planes map to the screen affinely), so it is found
// at the corners and interpolated; only its direction is normalised per pixel.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 b = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vRay = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;

void main() {
  vec3 dir = normalize(vRay);
  float up = clamp(dir.y, 0.0, 1.0);
  vec3 sky = mix(uHorizon, uTop, smoothstep(0.0, 0.55, up));
  // A soft glow around the sun.
  sky += uSunColor * 0.35 * pow(max(dot(dir, uToSun), 0.0), 48.0);
  fragColor = vec4(sky, 1.0);
}
)";

const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Draw-list texture coordinates start at the top row of the image; textures are stored with
// the bottom row first, as OpenGL has it, so v turns over here.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uAlphaOnly;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
  fragColor = uAlphaOnly > 0.5 ? vec4(vColor.rgb, vColor.a * t.a) : vColor * t;
}
)";

}  // namespace cb::gl

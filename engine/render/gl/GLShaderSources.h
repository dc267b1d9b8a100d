#pragma once
// The GLSL bodies of the GL device's programs. One set serves OpenGL ES 3.0 and
// OpenGL 3.3 core: the device puts the "#version" line (and, for ES, the default
// precision) in front, then the variant's #defines, then the body.
//
// Mesh programs (MESH_VS + MESH_FS) come in variants chosen by one define:
//   LIT     directional light + ambient, emission, colour add, tint, fog
//   UNLIT   colour × texture, colour add, tint, fog
//   SHADOW  like UNLIT, but fog fades the alpha (a see-through blob shadow)
//   UI      colour × texture, no fog (pixel-space projection)
// Vertex attributes of meshes: 0 position, 1 normal, 2 uv, 3 colour, 4..7 the
// per-instance model matrix (one per instance, attribute divisor 1).

namespace engine::glsl {

inline constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main()
{
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
#ifdef LIT
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
#else
    vNormal = aNormal;
#endif
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFs = R"(
uniform vec4 _Color;
uniform vec4 _TintColor;
uniform vec4 _ColorAdd;
uniform vec4 _EmissionColor;
uniform sampler2D _MainTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec3 uFog;  // on (0 or 1), start, end
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
float FogFactor()
{
    if (uFog.x < 0.5) return 1.0;
    float d = distance(vWorldPos, uCameraPos);
    return clamp((uFog.z - d) / max(uFog.z - uFog.y, 0.0001), 0.0, 1.0);
}
void main()
{
    vec4 c = _Color * vColor * texture(_MainTex, vUv);
#ifdef LIT
    vec3 n = normalize(vNormal);
    // Two-sided: turn the normal towards the viewer. (gl_FrontFacing would get it
    // wrong on mirrored objects, whose winding the negative scale reverses.)
    if (dot(n, uCameraPos - vWorldPos) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    c.rgb = c.rgb * (uAmbient + uLightColor * diffuse) + _EmissionColor.rgb;
#endif
    c.rgb += _ColorAdd.rgb;
    c *= _TintColor;
#if defined(SHADOW)
    c.a *= FogFactor();
#elif !defined(UI)
    c.rgb = mix(uFogColor.rgb, c.rgb, FogFactor());
#endif
    fragColor = c;
}
)";

// A full-screen triangle from gl_VertexID; no vertex buffer.
inline constexpr const char* kSkyVs = R"(
out float vY;
void main()
{
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vY = p.y;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Top of the view _SkyColor1, the middle (the horizon) _SkyColor2, the bottom _SkyColor3.
inline constexpr const char* kSkyFs = R"(
uniform vec4 _SkyColor1;
uniform vec4 _SkyColor2;
uniform vec4 _SkyColor3;
in float vY;
out vec4 fragColor;
void main()
{
    float y = clamp(vY, -1.0, 1.0);
    vec4 c = y >= 0.0 ? mix(_SkyColor2, _SkyColor1, y) : mix(_SkyColor2, _SkyColor3, -y);
    fragColor = vec4(c.rgb, 1.0);
}
)";

// One instance per particle: a camera-facing quad around its centre.
inline constexpr const char* kParticlesVs = R"(
layout(location = 0) in vec2 aCorner;      // -0.5 .. 0.5
layout(location = 1) in vec4 aCenterSize;  // xyz centre, w size
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec3 vWorldPos;
out vec2 vUv;
out vec4 vColor;
void main()
{
    vec3 world = aCenterSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * aCenterSize.w;
    vWorldPos = world;
    vUv = aCorner + 0.5;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticlesFs = R"(
uniform vec4 _Color;
uniform vec4 _TintColor;
uniform sampler2D _MainTex;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec3 uFog;
in vec3 vWorldPos;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main()
{
    vec4 c = _Color * _TintColor * vColor * texture(_MainTex, vUv);
    if (uFog.x > 0.5) {
        float d = distance(vWorldPos, uCameraPos);
        c.rgb = mix(uFogColor.rgb, c.rgb, clamp((uFog.z - d) / max(uFog.z - uFog.y, 0.0001), 0.0, 1.0));
    }
    fragColor = c;
}
)";

// One instance per segment: a ribbon `uWidth` wide that turns its face to the camera.
inline constexpr const char* kLinesVs = R"(
layout(location = 0) in vec2 aCorner;  // x: 0 at the start, 1 at the end; y: side -1 or 1
layout(location = 1) in vec3 aP0;
layout(location = 2) in vec4 aC0;
layout(location = 3) in vec3 aP1;
layout(location = 4) in vec4 aC1;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCamForward;
uniform float uWidth;
out vec3 vWorldPos;
out vec4 vColor;
void main()
{
    vec3 p = mix(aP0, aP1, aCorner.x);
    vec3 dir = aP1 - aP0;
    vec3 toCam = uCameraPos - p;
    if (dot(toCam, toCam) < 1e-8) toCam = -uCamForward;
    vec3 side = cross(dir, toCam);
    float len = length(side);
    side = len > 1e-6 ? side / len : vec3(0.0, 1.0, 0.0);
    vec3 world = p + side * (aCorner.y * 0.5 * uWidth);
    vWorldPos = world;
    vColor = mix(aC0, aC1, aCorner.x);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kLinesFs = R"(
uniform vec4 _Color;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec3 uFog;
in vec3 vWorldPos;
in vec4 vColor;
out vec4 fragColor;
void main()
{
    vec4 c = _Color * vColor;
    if (uFog.x > 0.5) {
        float d = distance(vWorldPos, uCameraPos);
        c.rgb = mix(uFogColor.rgb, c.rgb, clamp((uFog.z - d) / max(uFog.z - uFog.y, 0.0001), 0.0, 1.0));
    }
    fragColor = c;
}
)";

// 2D triangles of the UI and the debug overlay: pixel positions, colour × texture.
inline constexpr const char* kCanvasVs = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main()
{
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 0.0, 1.0);
}
)";

// Texture rows are uploaded bottom first, so v = 0 (the top row) samples at t = 1.
inline constexpr const char* kCanvasFs = R"(
uniform sampler2D _MainTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main()
{
    fragColor = vColor * texture(_MainTex, vec2(vUv.x, 1.0 - vUv.y));
}
)";

}  // namespace engine::glsl

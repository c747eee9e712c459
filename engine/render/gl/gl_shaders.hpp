#pragma once
// The renderer's shader sources (bodies without the version line).
//
// Scene: lighting per vertex (faces are flat, the sun is directional, so per vertex is per
// face and costs nothing extra), fog per fragment (distance is not linear across big ground
// triangles). Vertex attribute locations match GpuVertex and InstanceData in gl_mesh_cache.hpp.

#include <string>

namespace cb::gl {

extern const char* const kSceneVertex;
// Put before kSceneVertex: INSTANCED 1 reads each object's pose and tint from instance
// attributes, 0 from uniforms (a draw of one object: a software rasteriser fetches every
// attribute for every vertex, so five fewer is felt).
std::string sceneVertexDefines(bool instanced);
extern const char* const kSceneFragment;
// Put before kSceneFragment: FOG_MODE (the FogMode's number) and TEXTURED (0 or 1).
std::string sceneFragmentDefines(int fogMode, bool textured);
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace cb::gl

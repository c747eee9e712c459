#pragma once
// Compiling and linking the renderer's GLSL programs. Sources are written once without a
// version line; the header for OpenGL ES 3.0 or desktop OpenGL 3.3 core goes in front.

#include "engine/render/gl/gl_api.hpp"

#include <string>

namespace cb::gl {

// True when the current context is OpenGL ES.
bool contextIsEs();
// The current context's version as major * 10 + minor (30 for ES 3.0, 33 for GL 3.3); 0 when
// there is no usable context.
int contextVersion();

// 0 on failure, with the compiler's or linker's words in `error`.
GLuint buildProgram(const std::string& vertexBody, const std::string& fragmentBody,
                    std::string* error);

}  // namespace cb::gl

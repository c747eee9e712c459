/*
 * Builds GLSL programs from bodies without a version line and reports which kind of GL the current
 * context is. buildProgram sends both stages through compile, which puts the header in front, then
 * links them. A failed step deletes the objects made so far and returns 0, so the caller has
 * nothing to free.
 */
#include "engine/render/gl/gl_program.hpp"

#include <cstdio>
#include <cstring>
#include <vector>

namespace cb::gl {

#if defined(CITYBUS_GLES3_ONLY)
bool contextIsEs() { return true; }
#else
// epoxy asks the current context, so one must be current.
bool contextIsEs() { return !epoxy_is_desktop_gl(); }
#endif

int contextVersion() {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!v) return 0;
  // "OpenGL ES 3.2 Mesa ..." or "4.5 (Core Profile) Mesa ..."
  const char* p = std::strstr(v, "OpenGL ES ");
  // A desktop string starts with its number: "4.5 (Core Profile)" gives 45, "OpenGL ES 3.2" gives
  // 32.
  p = p ? p + std::strlen("OpenGL ES ") : v;
  int major = 0, minor = 0;
  if (std::sscanf(p, "%d.%d", &major, &minor) != 2) return 0;
  return major * 10 + minor;
}

namespace {

std::string header() {
  if (contextIsEs()) {
    // ES fragment shaders have no default float precision, so one is declared; the version must
    // come first.
    return std::string("#version 300 es\n") + "precision highp float;\n";
  }
  return "#version 330 core\n";
}

GLuint compile(GLenum kind, const std::string& body, std::string* error) {
  std::string source = header() + body;
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so an empty log still reads as an empty string.
    std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    if (error)
      *error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
               log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint buildProgram(const std::string& vertexBody, const std::string& fragmentBody,
                    std::string* error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentBody, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked here and go when the program does, so both link outcomes are
  // covered.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    if (error) *error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace cb::gl

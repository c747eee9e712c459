#pragma once
// Where the GL entry points come from. On desktop, libepoxy: the context is OpenGL ES 3.0 or, where
// ES is refused, OpenGL 3.3 core, chosen at run time. With CITYBUS_GLES3_ONLY (the phone build)
// the GLES 3.0 headers alone, so a call that exists only in desktop GL fails to compile.

#if defined(CITYBUS_GLES3_ONLY)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

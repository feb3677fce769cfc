#pragma once
// The OpenGL 3.3 core entry points, linked from the system's GL library, and small helpers
// for shader programs.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace kerbside::gl {

// Compiles and links a program from GLSL 330 sources; throws std::runtime_error with the
// driver's log when either does not build.
GLuint Program(const char* vertexSource, const char* fragmentSource, const std::string& name);
GLint Uniform(GLuint program, const char* name);

}  // namespace kerbside::gl

/*
 * Turns GLSL source pairs into linked programs and finds their uniforms. Program sends both stages
 * through Compile and links the results; failure at either step throws with the driver's log, so a
 * returned id belongs to a program that linked. A current OpenGL context is needed throughout.
 */
#include "platform/render/window/Gl.h"

#include <stdexcept>
#include <vector>

namespace kerbside::gl {
namespace {

GLuint Compile(GLenum type, const char* source, const std::string& name) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // One zeroed char remains when the driver reports no log, so data() still points at a valid
    // empty string.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error("shader " + name + " does not compile: " + log.data());
  }
  return shader;
}

}  // namespace

GLuint Program(const char* vertexSource, const char* fragmentSource, const std::string& name) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only flagged here; the driver frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program, length, nullptr, log.data());
    glDeleteProgram(program);
    throw std::runtime_error("shader " + name + " does not link: " + log.data());
  }
  return program;
}

// Gives -1 for a name the linked program does not use, which glUniform calls ignore.
GLint Uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace kerbside::gl

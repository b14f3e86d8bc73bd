#pragma once

#include <string_view>

#include <epoxy/gl.h>

// A linked vertex + fragment shader program; throws std::runtime_error with the driver's
// message when either does not compile or they do not link. `defines` (lines of `#define`)
// go in after each source's version line, to build variants of one shader.
class GlProgram {
 public:
  GlProgram(const char* vertexSource, const char* fragmentSource, std::string_view defines = {});
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

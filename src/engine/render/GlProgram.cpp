#include "engine/render/GlProgram.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Throws with the driver's message unless `status` of the shader or program holds; the object
// is deleted first.
template <class GetStatus, class GetLog, class Delete>
void expect(GLuint object, GLenum status, GetStatus getStatus, GetLog getLog, Delete drop,
            const char* what) {
  GLint ok = 0;
  getStatus(object, status, &ok);
  if (ok != 0) return;
  char text[1024] = {};
  getLog(object, sizeof text, nullptr, text);
  drop(object);
  throw std::runtime_error(std::string("render: ") + what + ": " + text);
}

// The shaders are written for desktop GL 3.3 core. WebGL 2 takes the same code under the
// OpenGL ES 3.0 version line, which also needs a default float, shadow and array sampler
// precision. The variant's defines follow the version line.
std::string forBackend(const char* source, std::string_view defines) {
  constexpr std::string_view kDesktop = "#version 330 core\n";
  std::string_view code(source);
  if (!code.starts_with(kDesktop)) return source;
#ifdef __EMSCRIPTEN__
  std::string head =
      "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
      "precision highp sampler2DArray;\n";
#else
  std::string head(kDesktop);
#endif
  return head + std::string(defines) + std::string(code.substr(kDesktop.size()));
}

GLuint compile(GLenum kind, const char* source, std::string_view defines) {
  GLuint s = glCreateShader(kind);
  std::string code = forBackend(source, defines);
  const char* text = code.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  expect(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader,
         "a shader does not compile");
  return s;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource,
                     std::string_view defines) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, defines);
  GLuint fs = 0;
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragmentSource, defines);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  expect(id_, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram,
         "shaders do not link");
}

GlProgram::~GlProgram() {
  glDeleteProgram(id_);
}

#pragma once

// The renderers include the desktop GL loader's header. In the browser WebGL 2 is OpenGL ES
// 3.0 with its functions linked directly, so this stands in for the loader there. It is on
// the include path of the web build only.
#include <GLES3/gl3.h>

// OpenGL ES 3.0 chooses the buffers drawn to only as a list; one buffer is a list of one.
inline void glDrawBuffer(GLenum buffer) {
  glDrawBuffers(1, &buffer);
}

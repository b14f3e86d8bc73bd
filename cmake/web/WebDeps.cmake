# The browser build links the libraries scripts/web-deps cross-built; `scripts/web-deps
# --prefix` prints where they are, and scripts/web passes that here. They are given the names
# the desktop build finds through pkg-config and CMake packages, so src/CMakeLists.txt declares
# its libraries once for both.

set(FT_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps installed the cross-built libraries")
if(NOT EXISTS "${FT_WEB_PREFIX}/lib/libtinygltf.a")
  message(FATAL_ERROR "FT_WEB_PREFIX='${FT_WEB_PREFIX}': the cross-built libraries are missing; "
                      "run scripts/web-deps and pass what `scripts/web-deps --prefix` prints")
endif()

# Exceptions are caught in the game (a font or a scene that cannot be read), so the browser
# build keeps them on rather than aborting.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The toolchain's C++ library may lack <coroutine>; web/compat fills in while it does.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/compat")

function(ft_web_library name)
  cmake_parse_arguments(A "" "" "FILES;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files "")
  foreach(f IN LISTS A_FILES)
    list(APPEND files "${FT_WEB_PREFIX}/lib/${f}")
  endforeach()
  # Each is a system include, so warnings in the libraries' headers stay out of -Werror.
  target_include_directories(${name} SYSTEM INTERFACE ${A_INCLUDES})
  target_link_libraries(${name} INTERFACE ${files} ${A_OPTIONS})
endfunction()

set(inc "${FT_WEB_PREFIX}/include")
# The desktop build sees every installed header in /usr/include, whether a library names its
# package or not; the cross-built prefix plays that part here. fmt is used from its headers.
include_directories(SYSTEM ${inc})
add_compile_definitions(FMT_HEADER_ONLY)
ft_web_library(PkgConfig::SDL2 FILES libSDL2.a INCLUDES ${inc} ${inc}/SDL2)
ft_web_library(PkgConfig::BULLET FILES libBulletDynamics.a libBulletCollision.a libLinearMath.a
               INCLUDES ${inc}/bullet)
ft_web_library(SQLite::SQLite3 FILES libsqlite3.a INCLUDES ${inc})
# WebGL 2 is OpenGL ES 3.0; web/compat/epoxy maps the desktop loader's header onto it.
ft_web_library(PkgConfig::EPOXY OPTIONS -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
ft_web_library(PkgConfig::STB INCLUDES ${inc})
ft_web_library(glm::glm INCLUDES ${inc})
ft_web_library(nlohmann_json::nlohmann_json INCLUDES ${inc})
ft_web_library(RapidJSON::RapidJSON INCLUDES ${inc})
ft_web_library(fmt::fmt INCLUDES ${inc})
ft_web_library(CLI11::CLI11 INCLUDES ${inc})
ft_web_library(TinyGLTF::TinyGLTF FILES libtinygltf.a INCLUDES ${inc} ${inc}/stb)

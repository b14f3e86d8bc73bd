#pragma once

// For test programs that open a window under the sanitizers. Mesa's software driver keeps some
// allocations of its context for the life of the process, held by its own globals, and is
// unloaded before the leak check runs, which leaves them unreachable and nameless.
// pinGraphicsDriver() keeps the driver's libraries (by name) mapped once a window is open, so
// what they hold stays reachable; every leak of our own is still reported.

#include <dlfcn.h>
#include <link.h>

#include <string_view>

inline void pinGraphicsDriver() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        for (std::string_view driver : {"_dri.so", "libgallium", "libLLVM", "libGLX_mesa",
                                        "libEGL_mesa", "libglapi", "libGLdispatch"})
          if (name.find(driver) != std::string_view::npos)
            dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

// Linked into the test programs that open a window. Mesa's software driver keeps allocations
// of its context for the life of the process, held by its own globals, and is unloaded when the
// last window closes: before the leak check, which then finds them unreachable and cannot name
// their code. Under the sanitizers this program's dlclose leaves the driver's libraries mapped,
// so what they hold stays reachable; every other library is unloaded as usual, and every leak
// of our own is still reported.

#if defined(__SANITIZE_ADDRESS__)
#define FT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FT_LEAK_CHECKED 1
#endif
#endif

#ifdef FT_LEAK_CHECKED

#include <dlfcn.h>
#include <link.h>

#include <string_view>

namespace {

bool isGraphicsDriver(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
    return false;
  std::string_view name = map->l_name;
  for (std::string_view driver : {"_dri.so", "libgallium", "libLLVM", "libGLX_mesa", "libEGL_mesa",
                                  "libglapi", "libGLdispatch", "libEGL.so", "libGL.so"})
    if (name.find(driver) != std::string_view::npos) return true;
  return false;
}

}  // namespace

// The program's own definition comes first for every library that calls dlclose.
extern "C" int dlclose(void* handle) {
  if (isGraphicsDriver(handle)) return 0;
  using Close = int (*)(void*);
  static const auto next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
  return next(handle);
}

#endif

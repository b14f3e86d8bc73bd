#pragma once

#include <string>

// A broken promise of the program itself (never of content or input, which get messages):
// the handler reports it and the process ends. Tests put in a handler that throws instead.
using AssertHandler = void (*)(const char* file, int line, const std::string& message);

// Returns the handler it replaces.
AssertHandler setAssertHandler(AssertHandler handler);
[[noreturn]] void assertFailed(const char* file, int line, const std::string& message);

#define FT_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::assertFailed(__FILE__, __LINE__, (message)))

#include "platform/Assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

void printAndAbort(const char* file, int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", file, line, message.c_str());
  std::abort();
}

AssertHandler handler = &printAndAbort;

}  // namespace

AssertHandler setAssertHandler(AssertHandler h) {
  AssertHandler previous = handler;
  handler = h != nullptr ? h : &printAndAbort;
  return previous;
}

void assertFailed(const char* file, int line, const std::string& message) {
  handler(file, line, message);
  // A handler that returns leaves nothing sound to go on with.
  std::abort();
}

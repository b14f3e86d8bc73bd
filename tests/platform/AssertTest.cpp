/*
 * Checks that a replaced assert handler receives the message of a broken promise, here a script
 * type registered twice, and that the previous handler can be put back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/registry/Registry.hpp"
#include "platform/Assert.hpp"

namespace {

// Throwing leaves the failing call at once, so the test can catch the message.
[[noreturn]] void throwIt(const char* /*file*/, int /*line*/, const std::string& message) {
  throw std::logic_error(message);
}

class Plain : public GameScript {};

}  // namespace

TEST(Assert, AReplacedHandlerSeesTheBrokenPromiseAndTheOldOneComesBack) {
  AssertHandler previous = setAssertHandler(&throwIt);
  Registry registry;
  registry.add<Plain>("Plain");
  try {
    registry.add<Plain>("Plain");
    ADD_FAILURE() << "a second type of the same name was taken";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "registry: script type 'Plain' registered twice");
  }
  EXPECT_EQ(setAssertHandler(previous), &throwIt);
}

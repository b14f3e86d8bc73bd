// The showroom as it ships: each unlock button says its threshold and calls the unlock of
// that threshold.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "../support/ContentFixture.hpp"
#include "app/Registration.hpp"
#include "engine/kinds/RenderData.hpp"
#include "garage/SmoothCam.hpp"

namespace {

class ShippedShowroom : public ContentFixture {
 protected:
  ShippedShowroom() : ContentFixture("../content", {registerGameScripts}) {}
};

}  // namespace

// With cash exactly at a button's threshold only the unlock of that threshold succeeds: one
// of a lower threshold would leave another value, one of a higher none at all.
TEST_F(ShippedShowroom, UnlockButtonsCallTheUnlockOfTheirLabel) {
  struct Case {
    const char* button;
    int threshold;
  } cases[] = {{"Low/Unlock1", 200},    {"Low/Unlock2", 400},   {"Low/Unlock3", 600},
               {"Low/Unlock4", 800},    {"Low/Unlock5", 1000},  {"Low/Unlock6", 1200},
               {"High/Unlock7", 1400},  {"High/Unlock8", 1600}, {"High/Unlock9", 1800},
               {"High/Unlock10", 2000}, {"High/Unlock11", 2200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    prefs_->write("cashall", c.threshold);
    start("Garage");
    std::string path = std::string("Canvas/Unlocks/") + c.button;
    EXPECT_EQ(world_.componentsOf(at(path).id())->get<ButtonData>()->label,
              "Unlock $" + std::to_string(c.threshold));
    click(path);
    EXPECT_EQ(script<SmoothCam>("ShowroomCamera").cash, -c.threshold);
  }
}

// The specs line under the vehicle on show names that vehicle: the first word of its model's
// file (ladder_truck.glb: "ladder") is in the line of the same place.
TEST_F(ShippedShowroom, EachSpecsLineNamesTheVehicleOnShow) {
  start("Garage");
  for (int i = 1; i <= 11; ++i) {
    std::string vehicle = (i <= 4   ? "Vehicles/Dragon"
                           : i <= 9 ? "Vehicles/Engine0"
                                    : "Vehicles/Engine") +
                          std::to_string(i);
    std::string file = world_.componentsOf(at(vehicle).id())->get<ModelData>()->file;
    std::string kind = file.substr(file.find('/') + 1);
    kind = kind.substr(0, kind.find_first_of("_."));
    std::string line =
        world_.componentsOf(at("Canvas/Specs/Sp" + std::to_string(i)).id())->get<TextData>()->text;
    for (char& c : line)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_THAT(line, ::testing::HasSubstr(kind)) << vehicle << " shows " << file;
  }
}

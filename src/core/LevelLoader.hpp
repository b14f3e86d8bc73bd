#pragma once

#include <optional>

#include "platform/Routine.hpp"
#include "platform/Scenes.hpp"
#include "platform/Widgets.hpp"

// The loader routine its hosts share (the main menu, the store, the level screen): starts the
// asynchronous load of build index `a` with activation allowed, keeps the handle in the host's
// `ao`, and until the load is done shows the progress on `fillImage` each frame, full when the
// progress reads exactly 0.9. Without a bar it only waits. The routine ends with the host's
// object, which outlives neither `ao` nor `scenes`.
Routine LoadLevelWithRealProgressBar(Scenes& scenes, LoadHandle& ao, int a,
                                     std::optional<Image> fillImage);

#pragma once

// The ads the simulators show, drawn over the game as a player would see them: a banner strip
// along its edge, an interstitial card over a dimmed screen, a video over the whole screen.
// Each says plainly that it is a test ad and which one, so screenshots show where ads appear.

#include <vector>

#include "engine/ads/AdSimulators.hpp"
#include "engine/ui/UiLayout.hpp"

// Elements to draw after the widgets, on a screen of the size; empty when no ad is up.
std::vector<UiElement> adOverlay(const std::vector<AdOnScreen>& ads, float width, float height,
                                 const TextWidth& textWidth);
// How much of the top of a screen of the size the banners shown there take, in its pixels.
float bannerTopInset(const std::vector<AdOnScreen>& ads, float width, float height);

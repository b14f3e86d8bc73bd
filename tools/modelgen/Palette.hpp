/*
 * Defines the shared materials as constants, each built by one of a few small helpers that fill in
 * a DraftMaterial. The helpers fix what a kind of surface has in common, so an entry states only
 * its name, its colour and what sets it apart. As inline variables the constants are one object
 * across the whole program, so code such as the figures in People.cpp can hold pointers to them.
 * Changing an entry recolours every model that uses it.
 */
#pragma once

// The colours every model draws from, so a fleet, a street and a harbour match. Linear RGB.

#include "DraftModel.hpp"

namespace palette {

// No metal, no light of its own, and a fixed roughness of 0.8. A surface that needs other values
// goes through shiny().
inline DraftMaterial matte(const char* name, float r, float g, float b) {
  return {name, {r, g, b, 1.0f}, {}, 0.0f, 0.8f, {}};
}
// Sets both surface values freely, so it also serves dull things: tyre has roughness 0.95 and
// scorched 1.0. The two floats sit side by side, and swapping them still compiles.
inline DraftMaterial shiny(const char* name, float r, float g, float b, float metallic,
                           float roughness) {
  return {name, {r, g, b, 1.0f}, {}, metallic, roughness, {}};
}
// Lamps and lit windows: they give off `emissive` by themselves.
inline DraftMaterial glowing(const char* name, float r, float g, float b, Vec3 emissive) {
  // The base colour and the emitted light are separate: litWindow has a base of (0.9, 0.75, 0.4)
  // but gives off only (0.5, 0.4, 0.2).
  return {name, {r, g, b, 1.0f}, emissive, 0.0f, 0.5f, {}};
}
// A material the game paints a named pattern over.
inline DraftMaterial patterned(DraftMaterial m, const char* pattern) {
  // `m` is a copy, so the material passed in keeps its own pattern.
  m.pattern = pattern;
  return m;
}

// Linear values look darker as numbers than on screen: 0.62 here is about 0.81 in sRGB. Convert a
// colour taken from an sRGB picker first, or it comes out too light.
inline const DraftMaterial fireRed = shiny("fire_red", 0.62f, 0.03f, 0.02f, 0.2f, 0.45f);
inline const DraftMaterial limeYellow = shiny("lime_yellow", 0.55f, 0.75f, 0.04f, 0.2f, 0.5f);
inline const DraftMaterial white = matte("white", 0.85f, 0.85f, 0.82f);
inline const DraftMaterial reflectiveYellow = matte("reflective_yellow", 0.95f, 0.75f, 0.05f);
inline const DraftMaterial chrome = shiny("chrome", 0.7f, 0.7f, 0.72f, 1.0f, 0.25f);
inline const DraftMaterial steel = shiny("steel", 0.35f, 0.36f, 0.38f, 0.8f, 0.5f);
inline const DraftMaterial darkSteel = shiny("dark_steel", 0.12f, 0.12f, 0.13f, 0.6f, 0.6f);
inline const DraftMaterial tyre = shiny("tyre", 0.03f, 0.03f, 0.03f, 0.0f, 0.95f);
// Opaque, since shiny() fixes alpha at 1. The dark colour and low roughness make it read as glass.
inline const DraftMaterial glass = shiny("glass", 0.05f, 0.09f, 0.13f, 0.1f, 0.1f);
// Building windows: the pattern draws the frame and the sky's reflection, so the colour is
// left white for it.
inline const DraftMaterial windowGlass =
    patterned(shiny("window_glass", 1.0f, 1.0f, 1.0f, 0.1f, 0.1f), "window");
inline const DraftMaterial litWindow = glowing("lit_window", 0.9f, 0.75f, 0.4f, {0.5f, 0.4f, 0.2f});
inline const DraftMaterial headlight = glowing("headlight", 1.0f, 1.0f, 0.9f, {1.0f, 1.0f, 0.85f});
// Work lights on masts, switched apart from the headlights.
inline const DraftMaterial floodlight =
    glowing("floodlight", 1.0f, 1.0f, 0.95f, {0.9f, 0.9f, 0.85f});
// Dimmer than beaconRed, at 0.6 against 1.0 of emitted red, so a beacon stands out beside it.
inline const DraftMaterial tailLight =
    glowing("tail_light", 0.8f, 0.02f, 0.02f, {0.6f, 0.0f, 0.0f});
inline const DraftMaterial beaconRed =
    glowing("beacon_red", 1.0f, 0.05f, 0.05f, {1.0f, 0.0f, 0.0f});
inline const DraftMaterial beaconBlue =
    glowing("beacon_blue", 0.05f, 0.2f, 1.0f, {0.0f, 0.1f, 1.0f});
inline const DraftMaterial hoseCream = matte("hose_cream", 0.8f, 0.72f, 0.55f);
inline const DraftMaterial hazardOrange = matte("hazard_orange", 0.9f, 0.35f, 0.02f);

// People.
inline const DraftMaterial skin = matte("skin", 0.8f, 0.55f, 0.42f);
inline const DraftMaterial skinDark = matte("skin_dark", 0.38f, 0.22f, 0.13f);
inline const DraftMaterial turnoutTan = matte("turnout_tan", 0.55f, 0.45f, 0.28f);
inline const DraftMaterial helmetRed = shiny("helmet_red", 0.7f, 0.04f, 0.03f, 0.1f, 0.3f);
inline const DraftMaterial denim = matte("denim", 0.1f, 0.16f, 0.32f);
inline const DraftMaterial shirtGreen = matte("shirt_green", 0.12f, 0.45f, 0.18f);
inline const DraftMaterial shirtPink = matte("shirt_pink", 0.8f, 0.3f, 0.45f);
inline const DraftMaterial shirtYellow = matte("shirt_yellow", 0.9f, 0.7f, 0.1f);
inline const DraftMaterial hairBrown = matte("hair_brown", 0.2f, 0.1f, 0.04f);
// In People.cpp this also covers the firefighter's hands, so a change shows there as well as on
// everyone's feet.
inline const DraftMaterial shoe = matte("shoe", 0.06f, 0.05f, 0.05f);

// Town.
inline const DraftMaterial asphalt =
    patterned(shiny("asphalt", 0.09f, 0.09f, 0.1f, 0.0f, 0.95f), "asphalt");
inline const DraftMaterial paving = matte("paving", 0.45f, 0.44f, 0.42f);
inline const DraftMaterial kerb = matte("kerb", 0.6f, 0.6f, 0.58f);
inline const DraftMaterial lineWhite = matte("line_white", 0.95f, 0.95f, 0.95f);
// Lines painted on the road, worn by the traffic.
inline const DraftMaterial roadPaint = patterned(matte("road_paint", 0.95f, 0.95f, 0.95f), "paint");
// The same numbers as reflectiveYellow under another name, so either can be changed alone.
inline const DraftMaterial lineYellow = matte("line_yellow", 0.95f, 0.75f, 0.05f);
inline const DraftMaterial brick = matte("brick", 0.45f, 0.16f, 0.09f);
inline const DraftMaterial render = matte("render", 0.8f, 0.74f, 0.6f);
inline const DraftMaterial concrete = matte("concrete", 0.55f, 0.55f, 0.55f);
inline const DraftMaterial roofTiles = matte("roof_tiles", 0.4f, 0.12f, 0.08f);
// Also the legs of person_elder in People.cpp, not just roofs.
inline const DraftMaterial roofDark = matte("roof_dark", 0.15f, 0.15f, 0.17f);
inline const DraftMaterial awningBlue = matte("awning_blue", 0.1f, 0.3f, 0.7f);
inline const DraftMaterial awningRed = matte("awning_red", 0.7f, 0.1f, 0.1f);
inline const DraftMaterial door = matte("door", 0.3f, 0.18f, 0.08f);
inline const DraftMaterial bark = matte("bark", 0.25f, 0.15f, 0.07f);
inline const DraftMaterial leaves = matte("leaves", 0.12f, 0.4f, 0.1f);
inline const DraftMaterial pine = matte("pine", 0.05f, 0.28f, 0.12f);
inline const DraftMaterial lampGlow = glowing("lamp_glow", 1.0f, 0.9f, 0.6f, {1.0f, 0.85f, 0.5f});

// Wrecks, harbour.
inline const DraftMaterial scorched = shiny("scorched", 0.04f, 0.035f, 0.03f, 0.0f, 1.0f);
inline const DraftMaterial aircraftWhite = shiny("aircraft_white", 0.9f, 0.9f, 0.92f, 0.3f, 0.4f);
inline const DraftMaterial liveryBlue = matte("livery_blue", 0.05f, 0.15f, 0.5f);
inline const DraftMaterial craneYellow = shiny("crane_yellow", 0.85f, 0.6f, 0.02f, 0.3f, 0.6f);
// The three container materials share metallic 0.4 and roughness 0.6 and differ only in colour;
// keep them in step so that a stack looks like one set.
inline const DraftMaterial containerBlue = shiny("container_blue", 0.08f, 0.2f, 0.5f, 0.4f, 0.6f);
inline const DraftMaterial containerGreen = shiny("container_green", 0.1f, 0.4f, 0.2f, 0.4f, 0.6f);
inline const DraftMaterial containerOrange =
    shiny("container_orange", 0.75f, 0.3f, 0.05f, 0.4f, 0.6f);
inline const DraftMaterial carBlue = shiny("car_blue", 0.1f, 0.25f, 0.6f, 0.4f, 0.35f);
// Also the top of person_elder in People.cpp, so its metallic 0.6 shows on clothing too.
inline const DraftMaterial carSilver = shiny("car_silver", 0.6f, 0.62f, 0.65f, 0.6f, 0.35f);
inline const DraftMaterial carGreen = shiny("car_green", 0.1f, 0.35f, 0.15f, 0.4f, 0.35f);
inline const DraftMaterial taxiYellow = shiny("taxi_yellow", 0.9f, 0.65f, 0.05f, 0.3f, 0.35f);

// Level pieces: pick-ups, gates and signs that must read from the chase camera at a glance.
inline const DraftMaterial gold = shiny("gold", 1.0f, 0.7f, 0.12f, 1.0f, 0.3f);
// Darker than gold but equally metallic, which lets the rim stand out from the face.
inline const DraftMaterial goldRim = shiny("gold_rim", 0.85f, 0.5f, 0.05f, 1.0f, 0.35f);
inline const DraftMaterial chequerBlack = matte("chequer_black", 0.02f, 0.02f, 0.02f);
// Emits about half its base colour, (0.5, 0.25, 0) against (1, 0.55, 0), so it stays readable in
// shade yet weaker than the lamps.
inline const DraftMaterial guideAmber =
    glowing("guide_amber", 1.0f, 0.55f, 0.0f, {0.5f, 0.25f, 0.0f});
inline const DraftMaterial guideYellow =
    glowing("guide_yellow", 1.0f, 0.9f, 0.1f, {0.6f, 0.5f, 0.05f});

}  // namespace palette

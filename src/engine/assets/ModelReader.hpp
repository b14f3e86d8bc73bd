#pragma once

// Reads a binary glTF 2.0 file (.glb) into a `Model`.
//
// Must: accept what our model generator writes (triangle lists with positions and normals,
// optional vertex colours, material colours, node trees with translation, rotation and scale)
// and refuse anything else with one message naming the file and the part at fault, never crash
// on a broken file.
//
// Assumes: glTF's frame is right-handed with +x on the model's left; the game's is left-handed
// with +x on its right. Both have +y up and the model facing +z, so x is negated and each
// triangle's order reversed to keep it facing out.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/assets/Model.hpp"

struct ModelRead {
  std::optional<Model> model;
  std::string error;  // "assets: <file>: <what is wrong>" when there is no model
};

ModelRead readModel(const std::filesystem::path& file);
// The same from bytes already in memory; `file` names them in messages.
ModelRead readModel(std::span<const std::uint8_t> bytes, const std::string& file);

#pragma once

#include <cstdint>
#include <vector>

#include "DraftModel.hpp"

// Binary glTF 2.0: a 12-byte header, then a JSON chunk and a BIN chunk, each padded to four
// bytes. glTF's frame is right-handed with +x on the model's left, the game's is left-handed
// with +x on its right, so x is negated on the way out and each triangle's order reversed to
// keep it facing out; the engine's reader undoes both. Same model, same bytes.
std::vector<std::uint8_t> encodeGlb(const DraftModel& model);

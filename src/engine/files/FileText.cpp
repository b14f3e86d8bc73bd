/*
 * Reads a whole file into memory, or returns a status and reason instead. The kind of file is
 * settled before it is opened, and the size is judged by the bytes read.
 */
#include "engine/files/FileText.hpp"

#include <fmt/format.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunkBytes = 64u << 10;

FileText refused(std::string why) {
  return {FileRead::Refused, {}, std::move(why)};
}

}  // namespace

FileText readTextFile(const fs::path& file, std::size_t maxBytes) {
  std::error_code ec;
  fs::file_status st = fs::status(file, ec);
  // Tested before ec, which may be set for a missing file too.
  if (st.type() == fs::file_type::not_found) return {FileRead::Missing, {}, {}};
  if (ec) return refused(fmt::format("cannot be looked at: {}", ec.message()));
  if (fs::is_directory(st)) return refused("is a folder, not a file");
  if (!fs::is_regular_file(st)) return refused("is a device, pipe or socket, not a file");
  std::ifstream in(file, std::ios::binary);
  if (!in) return refused("cannot be opened for reading; check its permissions");
  FileText out;
  std::string chunk(kChunkBytes, '\0');
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    out.text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    // Checked per chunk, so an endless file is dropped soon after the limit; exactly maxBytes
    // still passes.
    if (out.text.size() > maxBytes)
      return refused(
          fmt::format("is larger than {} MB, the most a game file may be", maxBytes >> 20));
  }
  // Reaching the end also sets failbit, so only bad() marks a read error.
  if (in.bad()) return refused("could not be read to its end");
  return out;
}

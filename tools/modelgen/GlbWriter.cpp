/*
 * Turns a draft model into the bytes of one binary glTF file, held in memory. The encoder walks
 * the model's nodes once, and each node that has geometry sends its vertex and index arrays to a
 * shared binary buffer, which hands back accessor numbers for the JSON to refer to. A second walk
 * links children to parents by position in the node list. The JSON text is produced only after the
 * binary data is complete and padded, because it records that data's length. The header and the
 * two chunks are then joined around the finished parts.
 */
#include "GlbWriter.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Floats, indices and chunk words are copied straight from memory with no byte swapping, so the
// host's byte order becomes the file's.
static_assert(std::endian::native == std::endian::little, "glb data is little-endian");

constexpr std::uint32_t kGlbMagic = 0x46546C67;   // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

Vec3 mirrored(Vec3 v) {
  return {-v.x, v.y, v.z};
}

// A reflection across x keeps a rotation's angle and mirrors its axis.
Quat mirrored(Quat q) {
  // A turn about x keeps its sense while turns about y and z reverse: a quarter turn about y, w
  // 0.707 and y 0.707, comes out with y -0.707.
  return {q.w, q.x, -q.y, -q.z};
}

json array(Vec3 v) {
  return json::array({v.x, v.y, v.z});
}

// Collects the binary data along with the JSON that describes it. Each accessor gets a view of its
// own, so the two lists grow in step.
class BinaryBuffer {
 public:
  // A buffer view over `data`, then an accessor of `count` elements over all of it.
  int accessor(const void* data, std::size_t bytes, int componentType, std::size_t count,
               const char* type, int target = 0) {
    // Starts every view on a four-byte boundary, as float data needs: after three 16-bit indices,
    // 6 bytes, the next view begins at 8. The offset below must be read after this padding.
    while (bytes_.size() % 4 != 0)
      bytes_.push_back(0);
    json view{{"buffer", 0}, {"byteOffset", bytes_.size()}, {"byteLength", bytes}};
    if (target != 0) view["target"] = target;
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), first, first + bytes);
    views_.push_back(std::move(view));
    accessors_.push_back({{"bufferView", views_.size() - 1},
                          {"componentType", componentType},
                          {"count", count},
                          {"type", type}});
    return static_cast<int>(accessors_.size()) - 1;
  }

  int vec3s(const std::vector<Vec3>& values, bool withBounds) {
    int index = accessor(values.data(), values.size() * sizeof(Vec3), kFloat, values.size(), "VEC3",
                         kArrayBuffer);
    // glTF requires min and max on positions but not on normals. They go on the accessor just
    // appended, so nothing may be added in between.
    if (withBounds && !values.empty()) {
      Vec3 lo = values.front();
      Vec3 hi = values.front();
      for (Vec3 v : values) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
      }
      accessors_.back()["min"] = array(lo);
      accessors_.back()["max"] = array(hi);
    }
    return index;
  }

  int indices(const std::vector<std::uint32_t>& values, std::size_t vertexCount) {
    // With 65535 vertices the highest index is 65534, which still leaves 65535 free, the value
    // glTF forbids as an index; one more vertex switches to 32 bits.
    if (vertexCount > std::numeric_limits<std::uint16_t>::max())
      return accessor(values.data(), values.size() * 4, kUnsignedInt, values.size(), "SCALAR",
                      kElementArrayBuffer);
    std::vector<std::uint16_t> narrow(values.begin(), values.end());
    return accessor(narrow.data(), narrow.size() * 2, kUnsignedShort, narrow.size(), "SCALAR",
                    kElementArrayBuffer);
  }

  std::vector<std::uint8_t>& bytes() { return bytes_; }
  json& views() { return views_; }
  json& accessors() { return accessors_; }

 private:
  std::vector<std::uint8_t> bytes_;
  json views_ = json::array();
  json accessors_ = json::array();
};

json material(const DraftMaterial& m) {
  json out{{"name", m.name},
           {"pbrMetallicRoughness",
            {{"baseColorFactor", m.baseColor},
             {"metallicFactor", m.metallic},
             {"roughnessFactor", m.roughness}}}};
  if (m.emissive != Vec3::zero()) out["emissiveFactor"] = array(m.emissive);
  if (!m.pattern.empty()) out["extras"] = {{"pattern", m.pattern}};
  return out;
}

// Writes one primitive for each material's part. The material index is passed through unchanged,
// so the materials list must keep the model's order.
json mesh(const DraftNode& node, BinaryBuffer& bin) {
  json primitives = json::array();
  for (const auto& [materialIndex, part] : node.mesh.parts()) {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    for (Vec3 p : part.positions)
      positions.push_back(mirrored(p));
    for (Vec3 n : part.normals)
      normals.push_back(mirrored(n));
    std::vector<std::uint32_t> indices = part.indices;
    // Works on a copy, as the model is const: 0, 1, 2 becomes 0, 2, 1.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
      std::swap(indices[i + 1], indices[i + 2]);
    int position = bin.vec3s(positions, true);
    int normal = bin.vec3s(normals, false);
    int index = bin.indices(indices, positions.size());
    json attributes{{"POSITION", position}, {"NORMAL", normal}};
    if (!part.uvs.empty()) {
      // Faces added after the last textured one have no coordinates yet.
      std::vector<Vec2> uvs = part.uvs;
      // Every attribute of a primitive must have the same count, so the missing tail is filled
      // with value-initialised coordinates.
      uvs.resize(part.positions.size());
      attributes["TEXCOORD_0"] = bin.accessor(uvs.data(), uvs.size() * sizeof(Vec2), kFloat,
                                              uvs.size(), "VEC2", kArrayBuffer);
    }
    primitives.push_back({{"attributes", std::move(attributes)},
                          {"indices", index},
                          {"material", materialIndex},
                          {"mode", 4}});
  }
  return {{"name", node.name}, {"primitives", std::move(primitives)}};
}

void appendWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &word, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

std::vector<std::uint8_t> encodeGlb(const DraftModel& model) {
  BinaryBuffer bin;
  json nodes = json::array();
  json meshes = json::array();
  for (const DraftNode& node : model.nodes()) {
    json out{{"name", node.name}};
    if (node.translation != Vec3::zero()) out["translation"] = array(mirrored(node.translation));
    // An identity rotation is left out because it is glTF's default. glTF puts w last, whereas
    // Quat is built with w first.
    if (node.rotation != Quat::identity()) {
      Quat q = mirrored(node.rotation);
      out["rotation"] = {q.x, q.y, q.z, q.w};
    }
    if (!node.mesh.empty()) {
      meshes.push_back(mesh(node, bin));
      out["mesh"] = meshes.size() - 1;
    }
    nodes.push_back(std::move(out));
  }
  // Runs once every node has its JSON entry, so a parent may stand anywhere in the list. A
  // negative parent means none.
  for (std::size_t i = 0; i < model.nodes().size(); ++i) {
    int parent = model.nodes()[i].parent;
    if (parent >= 0) nodes[static_cast<std::size_t>(parent)]["children"].push_back(i);
  }
  json materials = json::array();
  for (const DraftMaterial& m : model.materials())
    materials.push_back(material(m));

  while (bin.bytes().size() % 4 != 0)
    bin.bytes().push_back(0);
  // Node 0 is the scene's only listed root, so the other nodes show only if they descend from it.
  json doc{{"asset", {{"version", "2.0"}, {"generator", "firetruck modelgen"}}},
           {"scene", 0},
           {"scenes", json::array({{{"name", model.name()}, {"nodes", {0}}}})},
           {"nodes", std::move(nodes)},
           {"buffers", json::array({{{"byteLength", bin.bytes().size()}}})}};
  // glTF allows no empty lists.
  if (!materials.empty()) doc["materials"] = std::move(materials);
  if (!meshes.empty()) doc["meshes"] = std::move(meshes);
  if (!bin.views().empty()) {
    doc["bufferViews"] = std::move(bin.views());
    doc["accessors"] = std::move(bin.accessors());
  }
  std::string text = doc.dump();
  // Pads with spaces, which JSON allows after its last brace; zero bytes would not parse.
  while (text.size() % 4 != 0)
    text.push_back(' ');

  std::vector<std::uint8_t> out;
  // The 12-byte header, then 8 bytes of length and type before each chunk: 100 bytes of text and
  // 40 of data give 168.
  auto total = static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.bytes().size());
  appendWord(out, kGlbMagic);
  appendWord(out, 2);
  appendWord(out, total);
  appendWord(out, static_cast<std::uint32_t>(text.size()));
  appendWord(out, kJsonChunk);
  out.insert(out.end(), text.begin(), text.end());
  appendWord(out, static_cast<std::uint32_t>(bin.bytes().size()));
  appendWord(out, kBinChunk);
  out.insert(out.end(), bin.bytes().begin(), bin.bytes().end());
  return out;
}

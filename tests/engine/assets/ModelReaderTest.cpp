/*
 * Tests the model reader on .glb files built in memory from one small triangle. A JSON document
 * and a matching binary buffer are packed into a container by glb, and readModel must give back
 * either a model or an error text. The good file shows how glTF's frame is turned into the game's;
 * the broken ones each change one thing in it and expect a message about that thing. A last group
 * cuts and damages the good file byte by byte.
 */
#include "engine/assets/ModelReader.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// One triangle in the xy plane facing +z in glTF's frame, as small as a valid file gets.
json triangleDocument() {
  // The three views divide the buffer at bytes 0, 36 and 72, the offsets at which triangleBuffer
  // writes positions, normals and indices. A change to one of the two functions needs the same
  // change in the other.
  return json::parse(R"({
    "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "tri", "mesh": 0, "translation": [2, 0, 0]}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2}]}],
    "buffers": [{"byteLength": 80}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                    {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                    {"buffer": 0, "byteOffset": 72, "byteLength": 6}],
    "accessors": [
      {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
       "min": [0, 0, 0], "max": [1, 1, 0]},
      {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
      {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}]
  })");
}

// Two blocks of nine floats take 36 bytes each and four 16-bit indices take 8, which makes the 80
// bytes the document declares. The fourth index is padding: the accessor counts three. Passing a
// lastIndex above 2 points the triangle past its vertices.
std::vector<std::uint8_t> triangleBuffer(std::uint16_t lastIndex = 2) {
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  const std::uint16_t indices[4] = {0, 1, lastIndex, 0};
  std::vector<std::uint8_t> bin(80);
  std::memcpy(bin.data(), positions, 36);
  std::memcpy(bin.data() + 36, normals, 36);
  std::memcpy(bin.data() + 72, indices, 8);
  return bin;
}

// Copies the word in the machine's own byte order. The glb format is little-endian, so the files
// come out right on a little-endian machine.
void appendWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &word, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

// Packs both parts as a glb: a 12-byte header, then two chunks with 8 bytes of length and type
// each, hence the 28 in the total. Chunks must end on a multiple of 4, so the JSON is padded with
// spaces, which a parser ignores. The binary part is not padded here; its 80 bytes already fit.
std::vector<std::uint8_t> glb(const std::string& jsonText, const std::vector<std::uint8_t>& bin) {
  std::string text = jsonText;
  while (text.size() % 4 != 0)
    text.push_back(' ');
  std::vector<std::uint8_t> out;
  appendWord(out, 0x46546C67);
  appendWord(out, 2);
  appendWord(out, static_cast<std::uint32_t>(28 + text.size() + bin.size()));
  appendWord(out, static_cast<std::uint32_t>(text.size()));
  appendWord(out, 0x4E4F534A);
  out.insert(out.end(), text.begin(), text.end());
  appendWord(out, static_cast<std::uint32_t>(bin.size()));
  appendWord(out, 0x004E4942);
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

TEST(ModelReader, ReadsTheGameFrameFromGltfsMirroredOne) {
  ModelRead read = readModel(glb(triangleDocument().dump(), triangleBuffer()), "tri.glb");
  ASSERT_TRUE(read.model) << read.error;
  const Model& model = *read.model;
  ASSERT_EQ(model.nodes.size(), 1u);
  EXPECT_EQ(model.nodes[0].name, "tri");
  EXPECT_EQ(model.nodes[0].translation, (Vec3{-2.0f, 0.0f, 0.0f}));
  const ModelPrimitive& p = model.nodes[0].primitives.at(0);
  ASSERT_EQ(p.vertices.size(), 3u);
  EXPECT_EQ(p.vertices[1].position, (Vec3{-1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(p.vertices[1].normal, (Vec3{0.0f, 0.0f, 1.0f}));
  // Mirrored, the triangle would face away unless its order is reversed too.
  EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 2, 1}));
  // Worked through with order 0, 2, 1: the edges are (0, 1, 0) and (-1, 0, 0), their cross product
  // is (0, 0, 1), and that agrees with the normal. Order 0, 1, 2 would give (0, 0, -1).
  Vec3 a = p.vertices[p.indices[0]].position;
  Vec3 facing = cross(p.vertices[p.indices[1]].position - a, p.vertices[p.indices[2]].position - a);
  EXPECT_GT(dot(facing, p.vertices[0].normal), 0.0f);
  // The bounds include the node's translation: mirrored vertices span x from -1 to 0, and moved by
  // -2 they span -3 to -2.
  EXPECT_EQ(model.bounds.min, (Vec3{-3.0f, 0.0f, 0.0f}));
  EXPECT_EQ(model.bounds.max, (Vec3{-2.0f, 1.0f, 0.0f}));
}

struct BrokenCase {
  // Also becomes the test's name, so it may hold only letters, digits and underscores and must be
  // unique in the list.
  const char* what;
  // A function rather than the bytes themselves, so the file is built when its test runs and not
  // while the tests are being registered.
  std::function<std::vector<std::uint8_t>()> bytes;
  const char* message;  // a part of the message that says what is wrong
};

// Edits the parsed document before it is packed, so the container's lengths still fit and only the
// edited content is wrong.
std::vector<std::uint8_t> edited(const std::function<void(json&)>& edit,
                                 std::vector<std::uint8_t> bin = triangleBuffer()) {
  json doc = triangleDocument();
  edit(doc);
  return glb(doc.dump(), bin);
}

class BrokenModel : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenModel, IsRefusedWithAMessageNamingTheFile) {
  ModelRead read = readModel(GetParam().bytes(), "broken.glb");
  EXPECT_FALSE(read.model);
  // rfind with position 0 can match only at the start, so this asks for the prefix and not just
  // for the name somewhere in the text.
  EXPECT_EQ(read.error.rfind("assets: broken.glb: ", 0), 0u) << read.error;
  EXPECT_NE(read.error.find(GetParam().message), std::string::npos) << read.error;
}

// The sizes are chosen against the good file: 30 normals would need 360 bytes where their view has
// 36, and index 7 meets vertices 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenModel,
    testing::Values(
        BrokenCase{"empty", [] { return std::vector<std::uint8_t>{}; }, "not a readable glTF"},
        BrokenCase{"truncated",
                   [] {
                     auto bytes = glb(triangleDocument().dump(), triangleBuffer());
                     // The header survives the cut and still declares the full length, which the
                     // remaining bytes no longer reach.
                     bytes.resize(bytes.size() / 2);
                     return bytes;
                   },
                   "not a readable glTF"},
        BrokenCase{"bad_json", [] { return glb("{\"asset\": ", triangleBuffer()); },
                   "not a readable glTF"},
        BrokenCase{
            "points",
            [] { return edited([](json& d) { d["meshes"][0]["primitives"][0]["mode"] = 0; }); },
            "only triangle lists"},
        BrokenCase{"index_past_vertices", [] { return edited([](json&) {}, triangleBuffer(7)); },
                   "index 7 is past the last of 3 vertices"},
        BrokenCase{"accessor_past_buffer",
                   [] { return edited([](json& d) { d["accessors"][1]["count"] = 30; }); },
                   "NORMAL (accessor 1) reaches past the end"},
        BrokenCase{"count_that_would_wrap",
                   [] { return edited([](json& d) { d["accessors"][2]["count"] = 1ull << 62; }); },
                   "indices (accessor 2) reaches past the end"},
        BrokenCase{"node_in_its_own_tree",
                   [] { return edited([](json& d) { d["nodes"][0]["children"] = {0}; }); },
                   "node 0 \"tri\" appears twice"},
        BrokenCase{"no_normals",
                   [] {
                     return edited([](json& d) {
                       d["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL");
                     });
                   },
                   "needs a NORMAL"},
        BrokenCase{
            "texcoords_short",
            [] {
              return edited([](json& d) {
                d["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_0"] = 3;
                // Becomes accessor 3, the one named just above. Its two entries need 16 bytes and
                // fit in the view, so what is wrong is the count: 2 against 3 positions.
                d["accessors"].push_back(
                    {{"bufferView", 0}, {"componentType", 5126}, {"count", 2}, {"type", "VEC2"}});
              });
            },
            "needs a TEXCOORD_0 for every POSITION"},
        BrokenCase{"pattern_not_a_name",
                   [] {
                     return edited([](json& d) {
                       d["materials"] = {{{"name", "road"}, {"extras", {{"pattern", 7}}}}};
                       d["meshes"][0]["primitives"][0]["material"] = 0;
                     });
                   },
                   "material 'road' has a pattern that is not a name"},
        BrokenCase{"matrix",
                   [] {
                     return edited([](json& d) {
                       // glTF allows a node either a matrix or separate translation, rotation and
                       // scale, so the translation goes first. The matrix is the identity, which
                       // shows that its mere presence is refused.
                       d["nodes"][0].erase("translation");
                       d["nodes"][0]["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
                     });
                   },
                   "posed by a matrix"},
        BrokenCase{
            "integer_positions",
            [] { return edited([](json& d) { d["accessors"][0]["componentType"] = 5123; }); },
            "POSITION must be float"},
        BrokenCase{"missing_mesh",
                   [] { return edited([](json& d) { d["nodes"][0]["mesh"] = 5; }); },
                   "does not exist"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.what); });

// Whatever a damaged file holds, the reader gives a model or a message, never a crash.
TEST(ModelReader, SurvivesEveryCutAndEveryDamagedByte) {
  std::vector<std::uint8_t> good = glb(triangleDocument().dump(), triangleBuffer());
  // Stops short of the full size, because only the whole file is valid; size 0 is the empty file.
  for (std::size_t size = 0; size < good.size(); ++size) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    ModelRead read = readModel(cut, "cut.glb");
    EXPECT_FALSE(read.model) << "cut at " << size;
    EXPECT_FALSE(read.error.empty()) << "cut at " << size;
  }
  for (std::size_t at = 0; at < good.size(); ++at)
    for (std::uint8_t value : {std::uint8_t{0}, std::uint8_t{'9'}, std::uint8_t{0xff}}) {
      std::vector<std::uint8_t> damaged = good;
      damaged[at] = value;
      ModelRead read = readModel(damaged, "damaged.glb");
      // Exactly one of model and message must be there. Which one is left open, since some changes
      // do no harm, such as another letter in the node's name or a value the byte already had.
      EXPECT_NE(read.model.has_value(), !read.error.empty()) << "byte " << at;
    }
}

TEST(ModelReader, NamesAFileThatIsNotThere) {
  std::filesystem::path missing = std::filesystem::temp_directory_path() / "no_such_model.glb";
  ModelRead read = readModel(missing);
  EXPECT_FALSE(read.model);
  // Read from disk, the file is named by its full path; the overload for bytes uses the name it is
  // given.
  EXPECT_EQ(read.error, "assets: " + missing.string() + ": cannot be opened");
}

}  // namespace

/*
 * Turns the bytes of a binary glTF file into the game's own model, or into one message saying what
 * is wrong with them. tinygltf parses the container; Reader then walks the scene's nodes depth
 * first, posing each one and converting its mesh primitives through accessor reads that are
 * checked against their buffers. Positions, normals, translations and rotations are mirrored on
 * the way in and triangle order is swapped to match, so those steps must change together. Faults
 * are thrown from deep inside the walk and become text in the in-memory readModel, which the path
 * version calls once it has loaded the file.
 */
#include "engine/assets/ModelReader.hpp"

#include "engine/files/FileText.hpp"

#include <tiny_gltf.h>
#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// A model larger than this is no low-poly model of ours.
constexpr std::size_t kMaxModelBytes = 64u << 20;

// A fault of the file; caught once at the top and turned into the message.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Names a part for a message: node 3 "wheel", or just node 3 when the file gives it no name.
std::string at(const char* kind, std::size_t index, const std::string& name) {
  std::string where = std::string(kind) + " " + std::to_string(index);
  return name.empty() ? where : where + " \"" + name + "\"";
}

// Positions, normals and node translations all go through this one mirror; leaving one out would
// pull parts away from their parents or light them from the wrong side.
Vec3 mirrored(Vec3 v) {
  return {-v.x, v.y, v.z};
}

// A reflection across x keeps a rotation's angle and mirrors its axis.
Quat mirrored(Quat q) {
  // A rotation axis reflects the opposite way to a point: across x, its y and z turn round and its
  // x stays. A quarter turn about y, (0.707, 0, 0.707, 0) with w first, becomes (0.707, 0, -0.707,
  // 0), the same turn the other way.
  return {q.w, q.x, -q.y, -q.z};
}

// Converts one parsed file. It keeps only a reference to the parsed data and copies what it needs,
// so the finished Model does not depend on it.
class Reader {
 public:
  explicit Reader(const tinygltf::Model& gltf) : gltf_(gltf) {}

  Model read() {
    Model model;
    std::vector<int> roots;
    if (!gltf_.scenes.empty()) {
      // A file may name no default scene, which tinygltf reports as a negative index; the first
      // scene is used then.
      std::size_t scene =
          gltf_.defaultScene >= 0 ? static_cast<std::size_t>(gltf_.defaultScene) : 0;
      if (scene >= gltf_.scenes.size()) throw Fault("the default scene does not exist");
      roots = gltf_.scenes[scene].nodes;
    } else {
      // Without scenes, the roots are the nodes that no other node lists as a child. With three
      // nodes where 0 holds 1 and 2, the list 0, 1, 2 shrinks to 0.
      for (std::size_t i = 0; i < gltf_.nodes.size(); ++i)
        roots.push_back(static_cast<int>(i));
      for (const tinygltf::Node& node : gltf_.nodes)
        for (int child : node.children)
          std::erase(roots, child);
    }
    placed_.assign(gltf_.nodes.size(), false);
    for (int root : roots)
      addNode(model, root, -1);
    // Each vertex is posed through its own node's chain of parents, so a mesh used by two nodes
    // widens the bounds at both places.
    for (std::size_t n = 0; n < model.nodes.size(); ++n)
      for (const ModelPrimitive& primitive : model.nodes[n].primitives)
        for (const ModelVertex& v : primitive.vertices)
          model.bounds.add(model.toModel(static_cast<int>(n), v.position));
    return model;
  }

 private:
  // Parents go in before their children, so a node's parent always has a lower index.
  void addNode(Model& model, int index, int parent) {
    // Scene roots and child lists both arrive here straight from the file, so this one check
    // covers them both.
    if (index < 0 || static_cast<std::size_t>(index) >= gltf_.nodes.size())
      throw Fault("node " + std::to_string(index) + " does not exist");
    auto i = static_cast<std::size_t>(index);
    const tinygltf::Node& from = gltf_.nodes[i];
    // Besides refusing a node with two parents, this ends the recursion when the file's child
    // links form a loop. The mark therefore has to be set before the children are visited.
    if (placed_[i]) throw Fault(at("node", i, from.name) + " appears twice in the tree");
    placed_[i] = true;
    if (!from.matrix.empty())
      throw Fault(at("node", i, from.name) +
                  " is posed by a matrix; only translation, rotation "
                  "and scale are supported");
    ModelNode node;
    node.name = from.name;
    node.parent = parent;
    // A translation, rotation or scale that the file leaves out comes as an empty list, and the
    // node keeps its default for it.
    if (from.translation.size() == 3)
      node.translation = mirrored(Vec3{static_cast<float>(from.translation[0]),
                                       static_cast<float>(from.translation[1]),
                                       static_cast<float>(from.translation[2])});
    // glTF stores a quaternion as x, y, z, w while Quat takes w first, hence element 3 in front.
    if (from.rotation.size() == 4)
      node.rotation = mirrored(normalize(
          Quat{static_cast<float>(from.rotation[3]), static_cast<float>(from.rotation[0]),
               static_cast<float>(from.rotation[1]), static_cast<float>(from.rotation[2])}));
    // Scale needs no mirroring: stretching along the axes and negating x give the same result in
    // either order.
    if (from.scale.size() == 3)
      node.scale = {static_cast<float>(from.scale[0]), static_cast<float>(from.scale[1]),
                    static_cast<float>(from.scale[2])};
    if (from.mesh >= 0) {
      if (static_cast<std::size_t>(from.mesh) >= gltf_.meshes.size())
        throw Fault(at("node", i, from.name) + " uses mesh " + std::to_string(from.mesh) +
                    ", which does not exist");
      const tinygltf::Mesh& mesh = gltf_.meshes[static_cast<std::size_t>(from.mesh)];
      // Geometry is converted anew for each node that uses the mesh, so two nodes sharing one mesh
      // get separate copies.
      for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
        // Set before the conversion, because the faults thrown while reading this primitive begin
        // with it.
        context_ = at("mesh", static_cast<std::size_t>(from.mesh), mesh.name) + ", primitive " +
                   std::to_string(p);
        node.primitives.push_back(primitive(mesh.primitives[p]));
      }
    }
    // The new node's index is the current size, taken before it is appended. The parent is reached
    // by index and not by a kept reference, since appending may move the whole vector.
    int self = static_cast<int>(model.nodes.size());
    if (parent >= 0) model.nodes[static_cast<std::size_t>(parent)].children.push_back(self);
    model.nodes.push_back(std::move(node));
    for (int child : from.children)
      addNode(model, child, self);
  }

  ModelPrimitive primitive(const tinygltf::Primitive& from) {
    if (from.mode != TINYGLTF_MODE_TRIANGLES)
      throw Fault(context_ + ": only triangle lists are supported (mode " +
                  std::to_string(from.mode) + ")");
    std::vector<float> positions = floats(from, "POSITION", {3});
    std::vector<float> normals = floats(from, "NORMAL", {3});
    // An absent attribute and one with no elements both come back as an empty list. Refusing them
    // here means count below is at least 1, which the division by it relies on.
    if (positions.empty()) throw Fault(context_ + ": has no POSITION");
    if (normals.size() != positions.size())
      throw Fault(context_ + ": needs a NORMAL for every POSITION");
    std::size_t count = positions.size() / 3;

    ModelPrimitive out;
    // White is the neutral factor: a primitive without a material, or a channel the material does
    // not give, leaves the colour unchanged.
    std::array<float, 4> base{1.0f, 1.0f, 1.0f, 1.0f};
    if (from.material >= 0) {
      if (static_cast<std::size_t>(from.material) >= gltf_.materials.size())
        throw Fault(context_ + ": uses material " + std::to_string(from.material) +
                    ", which does not exist");
      const tinygltf::Material& m = gltf_.materials[static_cast<std::size_t>(from.material)];
      out.material = m.name;
      const std::vector<double>& c = m.pbrMetallicRoughness.baseColorFactor;
      for (std::size_t k = 0; k < 4 && k < c.size(); ++k)
        base[k] = static_cast<float>(c[k]);
      if (m.extras.Has("pattern")) {
        const tinygltf::Value& pattern = m.extras.Get("pattern");
        if (!pattern.IsString())
          throw Fault(context_ + ": material '" + m.name + "' has a pattern that is not a name");
        out.pattern = pattern.Get<std::string>();
      }
      if (m.emissiveFactor.size() == 3)
        out.emissive = {static_cast<float>(m.emissiveFactor[0]),
                        static_cast<float>(m.emissiveFactor[1]),
                        static_cast<float>(m.emissiveFactor[2])};
    }
    std::vector<float> colors;
    int colorSize = 0;
    if (from.attributes.contains("COLOR_0")) {
      colors = floats(from, "COLOR_0", {3, 4});
      colorSize = static_cast<int>(colors.size() / count);
      if (colors.size() != count * static_cast<std::size_t>(colorSize))
        throw Fault(context_ + ": needs a COLOR_0 for every POSITION");
    }
    std::vector<float> uvs;
    if (from.attributes.contains("TEXCOORD_0")) {
      uvs = floats(from, "TEXCOORD_0", {2});
      if (uvs.size() != count * 2)
        throw Fault(context_ + ": needs a TEXCOORD_0 for every POSITION");
    }

    out.vertices.resize(count);
    for (std::size_t v = 0; v < count; ++v) {
      ModelVertex& vertex = out.vertices[v];
      vertex.position =
          mirrored(Vec3{positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]});
      vertex.normal =
          normalize(mirrored(Vec3{normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2]}));
      vertex.color = base;
      for (int k = 0; k < colorSize; ++k)
        vertex.color[static_cast<std::size_t>(k)] *=
            colors[v * static_cast<std::size_t>(colorSize) + static_cast<std::size_t>(k)];
      if (!uvs.empty()) vertex.uv = {uvs[v * 2], uvs[v * 2 + 1]};
      // Measured after mirroring but before the node's pose, so this box is in the node's frame,
      // unlike the model's bounds.
      out.bounds.add(vertex.position);
    }
    out.indices = indices(from, count);
    return out;
  }

  // The elements of one accessor as raw bytes, checked to lie inside its buffer.
  struct Span {
    // Points into the parsed file's buffer without owning it, so it must not outlive that data.
    // Element e starts at first + e * stride.
    const std::uint8_t* first;
    std::size_t stride;
    std::size_t count;
  };
  Span elements(int index, std::size_t elementSize, const std::string& what) {
    if (index < 0 || static_cast<std::size_t>(index) >= gltf_.accessors.size())
      throw Fault(context_ + ": " + what + " uses accessor " + std::to_string(index) +
                  ", which does not exist");
    const tinygltf::Accessor& a = gltf_.accessors[static_cast<std::size_t>(index)];
    std::string where = context_ + ": " + what + " (accessor " + std::to_string(index) + ")";
    // A sparse accessor keeps replacement values in a second place; reading only its buffer view
    // would give wrong data without any error.
    if (a.sparse.isSparse) throw Fault(where + " is sparse, which is not supported");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= gltf_.bufferViews.size())
      throw Fault(where + " has no buffer view");
    const tinygltf::BufferView& view = gltf_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= gltf_.buffers.size())
      throw Fault(where + " points into a buffer that does not exist");
    const std::vector<unsigned char>& data =
        gltf_.buffers[static_cast<std::size_t>(view.buffer)].data;
    // A byteStride of 0 means the elements are packed end to end; otherwise it is the distance
    // between their starts, as in interleaved vertices.
    std::size_t stride = view.byteStride == 0 ? elementSize : view.byteStride;
    std::size_t count = a.count;
    // Compared by division, so a huge count cannot wrap round and pass.
    bool inside = stride >= elementSize && view.byteOffset <= data.size() &&
                  view.byteLength <= data.size() - view.byteOffset &&
                  a.byteOffset <= view.byteLength;
    std::size_t room = inside ? view.byteLength - a.byteOffset : 0;
    // The last element needs only its own size, not a full stride. With 60 bytes of room, stride
    // 16 and size 12, (60 - 12) / 16 = 3, so 4 elements fit, ending at 3 * 16 + 12 = 60. The size
    // test comes first so that room - elementSize cannot wrap, and a count of 0 skips the count -
    // 1 that would.
    if (!inside || (count > 0 && (elementSize > room || count - 1 > (room - elementSize) / stride)))
      throw Fault(where + " reaches past the end of its buffer");
    return {data.data() + view.byteOffset + a.byteOffset, stride, count};
  }

  // Reads one vertex attribute into a flat list, dropping any gaps between elements. A missing
  // attribute gives an empty list and no fault, leaving the caller to decide whether it is
  // required.
  std::vector<float> floats(const tinygltf::Primitive& from, const char* attribute,
                            std::initializer_list<int> sizes) {
    auto found = from.attributes.find(attribute);
    if (found == from.attributes.end()) return {};
    int index = found->second;
    // The accessor's type is read before elements() is called, so its index has to be checked here
    // as well.
    if (index < 0 || static_cast<std::size_t>(index) >= gltf_.accessors.size())
      throw Fault(context_ + ": " + attribute + " uses accessor " + std::to_string(index) +
                  ", which does not exist");
    const tinygltf::Accessor& a = gltf_.accessors[static_cast<std::size_t>(index)];
    int size = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    // Only 32-bit floats pass. Colours or uvs stored as normalised integers, which glTF also
    // allows, are refused and not converted.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        std::find(sizes.begin(), sizes.end(), size) == sizes.end())
      throw Fault(context_ + ": " + attribute + " must be float vectors of " +
                  std::to_string(*sizes.begin()) + (sizes.size() > 1 ? " or more" : "") +
                  " components");
    Span span = elements(index, static_cast<std::size_t>(size) * 4, attribute);
    std::vector<float> out(span.count * static_cast<std::size_t>(size));
    // Copied with memcpy because the byte offset in the file need not be aligned for a float.
    for (std::size_t e = 0; e < span.count; ++e)
      std::memcpy(out.data() + e * static_cast<std::size_t>(size), span.first + e * span.stride,
                  static_cast<std::size_t>(size) * 4);
    return out;
  }

  // Reversed per triangle, since the mirror turns every triangle over.
  std::vector<std::uint32_t> indices(const tinygltf::Primitive& from, std::size_t vertexCount) {
    std::vector<std::uint32_t> out;
    // Without an index list the vertices are used in order: 6 vertices give 0, 1, 2, 3, 4, 5, two
    // triangles.
    if (from.indices < 0) {
      out.resize(vertexCount);
      for (std::size_t v = 0; v < vertexCount; ++v)
        out[v] = static_cast<std::uint32_t>(v);
    } else {
      if (static_cast<std::size_t>(from.indices) >= gltf_.accessors.size())
        throw Fault(context_ + ": indices use accessor " + std::to_string(from.indices) +
                    ", which does not exist");
      const tinygltf::Accessor& a = gltf_.accessors[static_cast<std::size_t>(from.indices)];
      std::size_t size = 0;
      // The width decides how many bytes each index takes in the bounds check and in the loop
      // below.
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          size = 1;
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
          size = 2;
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
          size = 4;
          break;
        default:
          throw Fault(context_ + ": indices must be unsigned integers");
      }
      if (a.type != TINYGLTF_TYPE_SCALAR) throw Fault(context_ + ": indices must be scalars");
      Span span = elements(from.indices, size, "indices");
      out.resize(span.count);
      for (std::size_t e = 0; e < span.count; ++e) {
        const std::uint8_t* p = span.first + e * span.stride;
        std::uint32_t value = 0;
        if (size == 1)
          value = *p;
        else if (size == 2) {
          // A two-byte index goes through a variable of its own width and is then widened, so the
          // upper half of value is zero.
          std::uint16_t narrow = 0;
          std::memcpy(&narrow, p, 2);
          value = narrow;
        } else
          std::memcpy(&value, p, 4);
        // Every stored index is compared with the vertex count, so no triangle in the result
        // refers to a vertex that is not there.
        if (value >= vertexCount)
          throw Fault(context_ + ": index " + std::to_string(value) + " is past the last of " +
                      std::to_string(vertexCount) + " vertices");
        out[e] = value;
      }
    }
    // Must come before the swap, which reads t + 1 and t + 2 and would run off the end of an
    // incomplete triangle.
    if (out.size() % 3 != 0)
      throw Fault(context_ + ": has " + std::to_string(out.size()) +
                  " indices, not a whole number of triangles");
    // Exchanging the last two corners is enough to reverse a triangle: 0, 1, 2 becomes 0, 2, 1 and
    // keeps its first corner.
    for (std::size_t t = 0; t < out.size(); t += 3)
      std::swap(out[t + 1], out[t + 2]);
    return out;
  }

  // Must stay alive while the Reader works.
  const tinygltf::Model& gltf_;
  // Indexed by the node's number in the file, which can differ from its index in the finished
  // model.
  std::vector<bool> placed_;
  // The mesh and primitive being converted, as the opening words of a fault message.
  std::string context_;
};

// Images are never used by our models; a file that has them is still read, without them.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
  return true;
}

}  // namespace

ModelRead readModel(std::span<const std::uint8_t> bytes, const std::string& file) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(skipImage, nullptr);
  tinygltf::Model gltf;
  std::string error;
  std::string warning;
  // The loader takes the length as an unsigned int; a longer span would be cut short by the cast
  // below.
  if (bytes.size() > std::numeric_limits<unsigned int>::max())
    return {std::nullopt, "assets: " + file + ": too large for a model"};
  if (!loader.LoadBinaryFromMemory(&gltf, &error, &warning, bytes.data(),
                                   static_cast<unsigned int>(bytes.size()))) {
    // The loader's text can end in line breaks, which would split the single-line message.
    while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
      error.pop_back();
    return {std::nullopt, "assets: " + file + ": not a readable glTF binary: " +
                              (error.empty() ? std::string("unknown fault") : error)};
  }
  try {
    // gltf outlives the temporary Reader, and the model holds its own copies, so both gltf and the
    // caller's bytes may go afterwards.
    Model model = Reader(gltf).read();
    model.file = file;
    return {std::move(model), {}};
  } catch (const Fault& fault) {
    // Only faults of the file and running out of memory become messages; other exceptions pass on
    // to the caller.
    return {std::nullopt, "assets: " + file + ": " + fault.what()};
  } catch (const std::bad_alloc&) {
    return {std::nullopt, "assets: " + file + ": too large to hold in memory"};
  }
}

ModelRead readModel(const std::filesystem::path& file) {
  // The size limit applies to this path only; bytes handed over directly are not held to it.
  FileText read = readTextFile(file, kMaxModelBytes);
  if (read.status == FileRead::Missing)
    return {std::nullopt, "assets: " + file.string() + ": cannot be opened"};
  if (read.status == FileRead::Refused)
    return {std::nullopt, "assets: " + file.string() + ": " + read.why};
  std::vector<std::uint8_t> bytes(read.text.begin(), read.text.end());
  return readModel(bytes, file.string());
}

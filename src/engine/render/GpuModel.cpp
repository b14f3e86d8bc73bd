/*
 * Turns a read model into one mesh per separately posed part. uploadModel first works out each
 * node's matrix, then which nodes are drawn, then which part each belongs to, and only then bakes
 * vertices, since each step reads the arrays the one before filled. ModelCache stands in front of
 * it, checks that the path stays inside the content folder and remembers each outcome, refusals
 * included, while messages gather until takeFaults collects them.
 */
#include "engine/render/GpuModel.hpp"

#include <algorithm>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/ModelReader.hpp"
#include "engine/render/SurfacePatterns.hpp"

namespace fs = std::filesystem;

namespace {

struct Geometry {
  std::vector<DrawVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Which part a node's triangles go to.
struct PartOf {
  // A node keeps Body unless it or a node above it has one of the part names.
  enum Kind { Body, Wheel, LightBar, Corner } kind = Body;
  // Place in the wheel or corner list; the body leaves it at -1.
  int index = -1;
};

// Scales first, then rotates, then translates. The quaternion constructor takes w first, hence the
// reordering.
glm::mat4 localMatrix(const ModelNode& n) {
  glm::quat q(n.rotation.w, n.rotation.x, n.rotation.y, n.rotation.z);
  return glm::translate(glm::mat4(1.0f), {n.translation.x, n.translation.y, n.translation.z}) *
         glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), {n.scale.x, n.scale.y, n.scale.z});
}

void append(Geometry& g, const ModelNode& node, const glm::mat4& m) {
  // The inverse transpose keeps normals square to their surface under uneven scale: with scale (2,
  // 1, 1), the normal direction (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  for (const ModelPrimitive& p : node.primitives) {
    // Each primitive's indices count from its own first vertex, so they shift by what is already
    // stored: after 100 vertices, index 3 becomes 103.
    auto base = static_cast<std::uint32_t>(g.vertices.size());
    auto layer = static_cast<float>(patternLayer(p.pattern));
    for (const ModelVertex& v : p.vertices) {
      DrawVertex d;
      d.position = glm::vec3(m * glm::vec4(v.position.x, v.position.y, v.position.z, 1.0f));
      d.normal = glm::normalize(normalMatrix * glm::vec3(v.normal.x, v.normal.y, v.normal.z));
      d.color = {v.color[0], v.color[1], v.color[2], v.color[3]};
      d.emissive = {p.emissive.x, p.emissive.y, p.emissive.z};
      d.pattern = {v.uv[0], v.uv[1], layer};
      g.vertices.push_back(d);
    }
    for (std::uint32_t i : p.indices)
      g.indices.push_back(base + i);
  }
}

// Headlights: one beam from the middle of each side's lamps, ahead and a little down, so it
// lights the road in front. Street lamps (a `lamp` node): one pool straight down.
void addLamps(const Model& model, const std::vector<glm::mat4>& inModel,
              const std::vector<bool>& drawn, GpuModel& out) {
  // Slot 0 gathers headlight vertices with negative model x, slot 1 the rest, x = 0 included,
  // across all drawn nodes.
  glm::vec3 sum[2]{glm::vec3(0.0f), glm::vec3(0.0f)};
  int count[2]{0, 0};
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    if (!drawn[i]) continue;
    const ModelNode& n = model.nodes[i];
    // Tested before the primitives, so a lamp node without geometry still casts light; column 3 of
    // its matrix is its position.
    if (n.name == "lamp")
      out.lamps.push_back(
          {GpuModel::Lamp::StreetLamp, glm::vec3(inModel[i][3]), glm::vec3(0.0f, -1.0f, 0.0f)});
    for (const ModelPrimitive& p : n.primitives) {
      if (p.material != "headlight") continue;
      for (const ModelVertex& v : p.vertices) {
        glm::vec3 at(inModel[i] * glm::vec4(v.position.x, v.position.y, v.position.z, 1.0f));
        int side = at.x < 0.0f ? 0 : 1;
        sum[side] += at;
        ++count[side];
      }
    }
  }
  // A side without headlight vertices adds no beam, which also avoids dividing by zero. The slope
  // of 0.12 down per 1 ahead is about 7 degrees.
  for (int side : {0, 1})
    if (count[side] > 0)
      out.lamps.push_back({GpuModel::Lamp::Headlight, sum[side] / static_cast<float>(count[side]),
                           glm::normalize(glm::vec3(0.0f, -0.12f, 1.0f))});
}

// A part that got no triangles keeps a default DrawMesh.
DrawMesh upload(const Geometry& g) {
  return g.indices.empty() ? DrawMesh() : DrawMesh(g.vertices, g.indices);
}

}  // namespace

std::unique_ptr<GpuModel> uploadModel(const Model& model, std::string_view node) {
  auto out = std::make_unique<GpuModel>();
  out->bounds = model.bounds;
  size_t count = model.nodes.size();
  std::vector<glm::mat4> inModel(count);
  for (size_t i = 0; i < count; ++i) {
    const ModelNode& n = model.nodes[i];
    // Reads the parent's finished matrix, so parents must precede children; a negative parent
    // marks a root.
    glm::mat4 parent = n.parent >= 0 ? inModel[static_cast<size_t>(n.parent)] : glm::mat4(1.0f);
    inModel[i] = parent * localMatrix(n);
  }
  // One node's tree: every node under it, in its frame. Parents come before their children.
  std::vector<bool> drawn(count, node.empty());
  if (!node.empty()) {
    int top = model.find(node);
    if (top < 0) return nullptr;
    // Taken before the loop below rewrites the top node's own matrix, which then becomes the
    // identity.
    glm::mat4 toNode = glm::inverse(inModel[static_cast<size_t>(top)]);
    for (size_t i = 0; i < count; ++i) {
      int parent = model.nodes[i].parent;
      // The parent's flag is already settled when its child is reached, so one pass marks the
      // whole subtree.
      drawn[i] = static_cast<int>(i) == top || (parent >= 0 && drawn[static_cast<size_t>(parent)]);
      if (drawn[i]) inModel[i] = toNode * inModel[i];
    }
    // The file's bounds cover the whole model in its own frame, so a subtree's are rebuilt from
    // its moved vertices.
    out->bounds = {};
    for (size_t i = 0; i < count; ++i)
      if (drawn[i])
        for (const ModelPrimitive& p : model.nodes[i].primitives)
          for (const ModelVertex& v : p.vertices) {
            glm::vec3 at(inModel[i] * glm::vec4(v.position.x, v.position.y, v.position.z, 1.0f));
            out->bounds.add({at.x, at.y, at.z});
          }
  }
  std::vector<PartOf> part(count);
  // For nodes in a wheel, the index of the node that started it, whose matrix gives the hub frame.
  std::vector<int> partRoot(count, -1);
  std::vector<Geometry> wheels;
  std::vector<Geometry> corners;
  for (size_t i = 0; i < count; ++i) {
    if (!drawn[i]) continue;
    const ModelNode& n = model.nodes[i];
    // Children inherit their parent's part. A chosen top node's parent is not drawn, so it still
    // holds the default Body.
    if (n.parent >= 0) {
      part[i] = part[static_cast<size_t>(n.parent)];
      partRoot[i] = partRoot[static_cast<size_t>(n.parent)];
    }
    // The outermost part name wins: a "wheel_" node under a "corner_" node stays in the corner.
    if (part[i].kind != PartOf::Body) continue;
    if (n.name.starts_with("wheel_")) {
      // The index is taken before the push, and `wheels` grows in step with `out->wheels`, so one
      // index serves both; corners work alike.
      part[i] = {PartOf::Wheel, static_cast<int>(out->wheels.size())};
      out->wheels.push_back({n.name, {}, inModel[i]});
      wheels.emplace_back();
      partRoot[i] = static_cast<int>(i);
    } else if (n.name == "light_bar") {
      part[i] = {PartOf::LightBar, 0};
    } else if (n.name.starts_with("corner_")) {
      part[i] = {PartOf::Corner, static_cast<int>(out->corners.size())};
      glm::vec3 at(inModel[i][3]);
      out->corners.push_back({n.name, {}, at});
      corners.emplace_back();
    }
  }
  Geometry whole;
  Geometry body;
  Geometry lightBar;
  for (size_t i = 0; i < count; ++i) {
    const ModelNode& n = model.nodes[i];
    if (!drawn[i] || n.primitives.empty()) continue;
    switch (part[i].kind) {
      case PartOf::Body:
        append(whole, n, inModel[i]);
        append(body, n, inModel[i]);
        break;
      case PartOf::Wheel: {
        // Undoes the wheel node's matrix so vertices are relative to the hub; `rest` puts them
        // back in the model's frame.
        glm::mat4 hub = glm::inverse(inModel[static_cast<size_t>(partRoot[i])]);
        append(wheels[static_cast<size_t>(part[i].index)], n, hub * inModel[i]);
        append(whole, n, inModel[i]);
        break;
      }
      case PartOf::LightBar:
        append(lightBar, n, inModel[i]);
        break;
      case PartOf::Corner:
        append(corners[static_cast<size_t>(part[i].index)], n, inModel[i]);
        break;
    }
  }
  out->whole = upload(whole);
  out->body = upload(body);
  out->lightBar = upload(lightBar);
  for (size_t w = 0; w < wheels.size(); ++w)
    out->wheels[w].mesh = upload(wheels[w]);
  for (size_t c = 0; c < corners.size(); ++c)
    out->corners[c].mesh = upload(corners[c]);
  addLamps(model, inModel, drawn, *out);
  return out;
}

ModelCache::ModelCache(fs::path content) : content_(std::move(content)) {}

// The cache keeps ownership of the returned model, and its entries are never dropped while it
// lives.
const GpuModel* ModelCache::get(const std::string& file, const std::string& node) {
  std::string key = node.empty() ? file : file + '#' + node;
  auto it = models_.find(key);
  if (it != models_.end()) return it->second.get();
  // The empty slot goes in before any check, so each early return leaves a null that later calls
  // find, without a second read or message.
  std::unique_ptr<GpuModel>& slot = models_[key];
  std::error_code ec;
  fs::path root = fs::weakly_canonical(content_, ec);
  fs::path full = fs::weakly_canonical(content_ / file, ec);
  // Compares whole path components after resolving ".." and links, so a sibling such as "content2"
  // does not pass for "content".
  auto [rootEnd, fullAt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (ec || rootEnd != root.end()) {
    faults_.push_back("render: " + file + ": the model lies outside the content folder");
    return nullptr;
  }
  ModelRead read = readModel(full);
  if (!read.model) {
    faults_.push_back(read.error);
    return nullptr;
  }
  // An unknown pattern is only reported; the model is still uploaded.
  for (const ModelNode& n : read.model->nodes)
    for (const ModelPrimitive& p : n.primitives)
      if (!p.pattern.empty() && patternLayer(p.pattern) < 0)
        faults_.push_back("render: " + file + ": material '" + p.material + "' asks for pattern '" +
                          p.pattern + "', which the game does not make; it is drawn plain");
  slot = uploadModel(*read.model, node);
  if (!slot) faults_.push_back("render: " + file + ": the model has no node '" + node + "'");
  return slot.get();
}

// Hands over the messages and leaves the list empty.
std::vector<std::string> ModelCache::takeFaults() {
  return std::exchange(faults_, {});
}

#pragma once

// A model file on the GPU, split into the parts the renderer poses apart: the body, each
// wheel (turned and steered by the physics wheel it stands for), the light bar (which
// flashes) and the painted corners of a bay (which light up); and where it casts light after
// dark: a beam from each side's headlights, a pool under a street lamp.
//
// Every part is baked into one mesh, its node transforms applied at load, so a part is one
// draw call however many nodes and materials it holds.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Model.hpp"
#include "engine/render/DrawMesh.hpp"

struct GpuModel {
  struct Wheel {
    std::string name;
    DrawMesh mesh;         // in the wheel node's frame, centred on its hub
    glm::mat4 rest{1.0f};  // the node's frame in the model's
  };
  struct Corner {
    std::string name;
    DrawMesh mesh;  // in the model's frame
    glm::vec3 at{0.0f};
  };

  // A light the model casts when lamps are lit, in the model's frame.
  struct Lamp {
    enum Kind { Headlight, StreetLamp } kind = Headlight;
    glm::vec3 at{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
  };

  DrawMesh whole;  // everything but the light bar and the corners
  DrawMesh body;   // as `whole`, without the wheels
  DrawMesh lightBar;
  std::vector<Wheel> wheels;
  std::vector<Corner> corners;
  std::vector<Lamp> lamps;
  Bounds bounds;
};

// The models of one content folder, each read and uploaded once.
class ModelCache {
 public:
  explicit ModelCache(std::filesystem::path content);

  // Null, after one message to `faults`, when the file is missing, broken or outside the
  // content folder, or has no node `node`; a refused file is not read again. With `node`, the
  // model holds that node and those under it, in the node's frame.
  const GpuModel* get(const std::string& file, const std::string& node = {});
  // Problems met since the last call, each once.
  std::vector<std::string> takeFaults();

 private:
  std::filesystem::path content_;
  std::map<std::string, std::unique_ptr<GpuModel>, std::less<>> models_;
  std::vector<std::string> faults_;
};

// Splits a model, or the tree under one of its nodes, into its parts and uploads them; null
// when the model has no such node.
std::unique_ptr<GpuModel> uploadModel(const Model& model, std::string_view node = {});

#pragma once

// A model file on the GPU, split into the parts the renderer poses apart: the body, each
// wheel (turned and steered by the physics wheel it stands for), the light bar (which
// flashes) and the painted corners of a bay (which light up).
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

  DrawMesh whole;  // everything but the light bar and the corners
  DrawMesh body;   // as `whole`, without the wheels
  DrawMesh lightBar;
  std::vector<Wheel> wheels;
  std::vector<Corner> corners;
  Bounds bounds;
};

// The models of one content folder, each read and uploaded once.
class ModelCache {
 public:
  explicit ModelCache(std::filesystem::path content);

  // Null, after one message to `faults`, when the file is missing, broken or outside the
  // content folder; a refused file is not read again.
  const GpuModel* get(const std::string& file);
  // Problems met since the last call, each once.
  std::vector<std::string> takeFaults();

 private:
  std::filesystem::path content_;
  std::map<std::string, std::unique_ptr<GpuModel>, std::less<>> models_;
  std::vector<std::string> faults_;
};

// Splits a model into its parts and uploads them.
std::unique_ptr<GpuModel> uploadModel(const Model& model);

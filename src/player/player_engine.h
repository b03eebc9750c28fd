// The engine a CPlayer drives, for whoever makes one (the program takes the process-wide engine;
// tests and benchmarks give their own).
#pragma once
#include <memory>

#include "engine/core/vaaradov.h"

namespace cz {

struct PlayerEngine {
  engine::Ref<engine::IVAradov> engine;
  engine::Ref<engine::IMPEvent> sink;  // the player's listener, while it listens
};

inline std::shared_ptr<PlayerEngine> DriveEngine(engine::Ref<engine::IVAradov> engine) {
  return std::make_shared<PlayerEngine>(PlayerEngine{std::move(engine), {}});
}

}  // namespace cz

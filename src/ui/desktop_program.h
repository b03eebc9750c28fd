// The desktop player's run once this process holds the instance claim: Qt, the window system, the
// main window, the one-instance socket, the media controls and the quit signals around
// CCadenzoMain's start-up and end of a run.
#pragma once
#include <string>
#include <vector>

#include "platform/instance_handover.h"

namespace cz {

// args: as PrepareHandedArguments made them. Returns the exit code.
int RunDesktopProgram(int& argc, char** argv, const std::string& instanceFolder, InstanceClaim claim,
                      const std::vector<std::string>& args);

}  // namespace cz

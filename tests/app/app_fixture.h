// The application object on a loop of its own with a window that the test's handler serves.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cadenzo_main.h"
#include "base/text.h"
#include "test_support.h"

namespace cz::test {

class AppFixture : public ::testing::Test {
 protected:
  // The document's timed rows as the display would show them.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (const LyricsLine* l : app.Document().GetTimedLines()) out.push_back(U8(l->JoinedText()));
    return out;
  }

  MessageLoop loop;
  WindowHandle window = 0;
  CCadenzoMain app;
  TempDir dir;
};

}  // namespace cz::test

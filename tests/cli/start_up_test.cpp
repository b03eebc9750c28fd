// What cadenzo-cli loads before it does anything: libraries that only some commands need (the
// secret store's libsecret with glib, gio and gcrypt; FFmpeg; Qt) wait until they are used.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

using cz::test::CliPath;
using cz::test::RunCommand;

TEST(StartUp, ShortCommandsLoadNeitherTheSecretStoreNorFfmpegNorQt) {
  for (const char* args : {"--version", "error 2", "config get Player Volume"}) {
    SCOPED_TRACE(args);
    std::string libs;
    // With a session bus named, as on a desktop.
    EXPECT_EQ(RunCommand(std::string("env -u CADENZO_NO_SECRET_SERVICE DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "
                                     "LD_DEBUG=libs ") +
                             CliPath() + " " + args + " 2>&1 >/dev/null",
                         &libs),
              0);
    ASSERT_NE(libs.find("libc.so"), std::string::npos) << "LD_DEBUG said nothing";
    for (const char* lib : {"libsecret", "libglib", "libgcrypt", "libavcodec", "libQt6"})
      EXPECT_EQ(libs.find(lib), std::string::npos) << lib;
  }
}

}  // namespace

/*
 * Checks Base64Encode and Base64Decode against the RFC 4648 vectors plus one binary triple, and
 * shows which malformed inputs Base64Decode rejects with nullopt.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

namespace cz {
namespace {

TEST(Base64, Rfc4648Vectors) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFF\x00\xFE", 3), "/wD+"},
  };
  for (const auto& [clear, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(clear), encoded);
    EXPECT_EQ(Base64Decode(encoded), clear);
  }
}

TEST(Base64, RejectsWhatIsNotBase64) {
  EXPECT_EQ(Base64Decode("Zm9v!"), std::nullopt);
  // Padding followed by more characters is rejected, and so is a lone character that cannot make a
  // byte.
  EXPECT_EQ(Base64Decode("Zg==Zg"), std::nullopt);
  EXPECT_EQ(Base64Decode("Z"), std::nullopt);
  // CR and LF between groups are skipped rather than rejected.
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), "foobar");
}

}  // namespace
}  // namespace cz

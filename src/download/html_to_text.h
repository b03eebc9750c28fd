// A server's error page as plain text for the notice line: tags dropped, line-break tags turned into
// CR LF, the common entities decoded, script/style/head sections and comments skipped.
#pragma once
#include <string>
#include <string_view>

namespace cz {

std::u16string HtmlToText(std::u16string_view html);

}  // namespace cz

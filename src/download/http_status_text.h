// The short English text of an HTTP status, for the message box that reports a download's answer.
#pragma once

namespace cz {

const char16_t* HttpStatusText(int status);

}  // namespace cz

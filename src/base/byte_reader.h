// Fixed-width integers stored in file formats, read byte by byte so that neither the machine's
// byte order nor the signedness of char matters. The caller checks that the bytes are there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cz {

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t Le32(const uint8_t* p) { return Le16(p) | uint32_t(Le16(p + 2)) << 16; }
inline uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t Be32(const uint8_t* p) { return uint32_t(Be16(p)) << 16 | Be16(p + 2); }

inline const uint8_t* BytesAt(std::string_view b, size_t at) { return reinterpret_cast<const uint8_t*>(b.data()) + at; }
inline uint16_t Le16(std::string_view b, size_t at) { return Le16(BytesAt(b, at)); }
inline uint32_t Le32(std::string_view b, size_t at) { return Le32(BytesAt(b, at)); }
inline uint16_t Be16(std::string_view b, size_t at) { return Be16(BytesAt(b, at)); }
inline uint32_t Be32(std::string_view b, size_t at) { return Be32(BytesAt(b, at)); }

}  // namespace cz

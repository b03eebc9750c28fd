// The engine's own result codes; they have no texts in the user's tables.
#pragma once
#include <string>

#include "base/result.h"

namespace cz::engine {

inline constexpr Result kStartOpenFailed = 2003;  // the song's input could not be opened to start it
inline constexpr Result kOutputNotSupported = 2006;
inline constexpr Result kInfoReadOnly = 2007;
inline constexpr Result kOpenInputFailed = 2008;
inline constexpr Result kInputSeekFailed = 2009;
inline constexpr Result kNoDecoder = 2012;
inline constexpr Result kStreamOpenFailed = 2013;  // the codec found no stream it can play
inline constexpr Result kCodecCreateFailed = 2016;
inline constexpr Result kWriteBlockFailed = 2015;
inline constexpr Result kCodecOpenFailed = 2017;    // the codec library refused the stream's parameters
inline constexpr Result kDecoderOpenFailed = 2018;  // the codec library's decoder could not be made
inline constexpr Result kNoMoreSongs = 2022;
inline constexpr Result kPlaylistEmpty = 2023;
inline constexpr Result kWmaModuleMissing = 2030;  // the module that plays WMA files could not be loaded

// A message for tools and logs: the engine's codes in words, the others by ResultText.
std::u16string DescribeEngineResult(Result code);

}  // namespace cz::engine

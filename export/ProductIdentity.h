#pragma once

// Who made the files and the window: written into file headers, set as the
// organisation domain at start-up and linked from the About box.
namespace identity {

inline constexpr const char* kProductName = "Ovolan";
inline constexpr const char* kProductUrl = "https://ovolan.brenmoor.net";
inline constexpr const char* kMakerDomain = "brenmoor.net";

} // namespace identity

// The file name a download is offered under in the save dialog: the site
// suggests it, so it is cut down to a plain name in the chosen folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest file name most Linux file systems take, in bytes.
inline constexpr std::size_t kDownloadNameBytes = 255;

// Suggested as a plain name: only what follows its last / or \, without
// control characters, bidirectional overrides (which would disguise its
// extension) or bytes that are not UTF-8, and without leading dots (no
// hidden file) or surrounding spaces; at most kDownloadNameBytes, cut in
// the stem so that a short extension stays. Fallback when nothing is left.
std::string DownloadName(std::string_view Suggested, const std::string& Fallback);

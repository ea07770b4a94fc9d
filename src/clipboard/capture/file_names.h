#pragma once
// Texts that name an image file. Some applications put the file name on the
// clipboard as text, alone or just before the image itself.

#include <string_view>

namespace corvane::clipboard {

// True for a text that, trimmed and with ASCII letters lower-cased, starts
// with "screenshot " or ends in a common image file extension.
bool is_image_file_name(std::string_view text);

// True while an image file name should be held back because an image may
// still follow: for 900 ms from the start of the current run of image file
// names. Any other text ends the run.
bool is_fresh_image_file_name(std::string_view text);

}  // namespace corvane::clipboard

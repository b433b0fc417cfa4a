#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// A text from the log as it goes into a request file. The terminal program sends those
// files to the host line by line, and a CR or LF (or another control byte) that the host put
// into a title or a name would end the line there and make the rest a host command of its
// own: every control byte, TAB included, becomes a blank. Shift-JIS is untouched, as no byte
// of a double-byte character is a control byte. A field cut at a byte limit (a title at the end
// of an 80-byte line, a SIG name at 25 bytes) loses a first byte left without its second.
std::string host_text(std::string_view text);

// A word from the log that the terminal program reads up to its first blank (a sender ID, a
// file name): its control bytes, TAB included, are taken out, since a blank in their place
// would cut it there. A first byte left without its second goes too.
std::string host_word(std::string_view text);

}  // namespace tavrin

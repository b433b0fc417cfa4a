#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "index/article_index.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

inline constexpr std::size_t kLogPiece = 80;

// Called with the log's position after each block read, to show how far the reading has got.
using ParseProgress = std::function<void(std::int64_t position)>;

// What the reading of the log needs besides the log itself.
struct ParseSettings {
  // Takes every SIG header line; its owner made it and closes it (none: not written).
  DosTextWriter* sig_list = nullptr;
  // The ID file whose handles the records get; none: their handles are left to the caller,
  // which looks them up for every log it reads at once (resolve_handles_of_logs).
  std::string id_file_path;
  bool teleg = true;  // telegram headers yield records
  // Gets the SIG header lines appended, each with its newline, for its owner to write where
  // they belong (none: not kept).
  std::string* sig_lines = nullptr;
  // The most records the log is to yield (MAX_RECORDS=); 0 takes every record.
  int max_records = 0;
};

// Reads the capture log once from its first line, fills the index and writes the SIG header
// lines to the SIG list file. The log is left open for the viewer and the writers, wherever reading
// stopped. When the index takes no more (settings.max_records), the log is read on only as far
// as it takes to tell whether another record follows (index.cut).
void parse_capture_log(DosTextReader& log, const ParseSettings& settings, ArticleIndex& index,
                       const ParseProgress& progress = {});

}  // namespace tavrin

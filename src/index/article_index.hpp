#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "index/record_field.hpp"

namespace tavrin {

// One article, mail or telegram found in the capture log. Text fields hold the log's
// Shift-JIS bytes as they stand, each within the columns the log gives it.
struct ArticleRecord {
  RecordField<25> sig;       // SIG name (the 25 bytes it is cut to), the mail or telegram marker
  RecordField<5> num;        // columns 0-4, leading blanks kept
  RecordField<8> date;       // YY/MM/DD
  RecordField<8> time;       // HH:MM:SS
  RecordField<8> sender_id;  // columns 25-32, cut at the first blank after a non-blank
  RecordField<8> handle;     // from the ID file, else the sender ID
  RecordField<45> title;     // the whole title a data line of 80 bytes carries; screens show 42
  RecordField<7> extra;      // the wide layout's 7-byte column, empty in every other record
  // The data line ran on past the layout's columns: the title may be a beginning of the one
  // the host was given. In the room the fields' odd sizes leave, as the log's place is.
  bool title_cut = false;
  // Which of the run's logs holds the record: its place among the logs named, from 0. Kept
  // beside the fields, in the room their odd sizes leave before the offsets.
  int log = 0;
  std::int64_t log_pos = 0;  // raw offset just after the data line: where the text begins
  std::int64_t line_no = 0;  // the data line's number in the log, from 1
  // Raw offset where the text that the viewer shows ends (its end marker or the end of the
  // log), as the reading of the log found it; -1 when not known (a telegram).
  std::int64_t text_end = -1;
};

inline constexpr std::string_view kMailMarker = "** MAIL **";
// "@@ 電報 @@"
inline constexpr std::string_view kTelegramMarker =
    "@@ \x93"
    "d\x95\xF1 @@";

enum class RecordKind { sig_article, mail, telegram };

// The kind as readers tell it from the SIG name: "@@ 電報" a telegram, "** MAIL" a mail.
RecordKind record_kind(const ArticleRecord& record);

// The records of one log, in the order in which they stand in it.
struct ArticleIndex {
  std::vector<ArticleRecord> records;
  int article_count = 0;
  // The most records the log may yield (MAX_RECORDS=): 0 takes every record it holds.
  int limit = 0;
  bool sig_file_has_entries = false;
  // The log holds a record beyond the last the index took.
  bool cut = false;

  bool full() const { return limit > 0 && article_count >= limit; }
  // Writes slot article_count and counts it; does nothing once the index is full.
  void append(ArticleRecord record);
  const ArticleRecord& operator[](int i) const { return records[static_cast<std::size_t>(i)]; }
};

}  // namespace tavrin

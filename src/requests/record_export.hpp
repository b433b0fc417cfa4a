#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/run_logs.hpp"
#include "index/article_index.hpp"
#include "index/record_list.hpp"
#include "text/glyphs.hpp"

namespace tavrin {

// What the export writes: JSON Lines, one object a record; or the records as readable text,
// each with its header lines.
enum class ExportFormat { jsonl, text };

// The record's kind as the export names it: "article", "mail" or "telegram".
std::string_view export_kind_name(RecordKind kind);

// Shift-JIS text in the codeset of the glyphs as the screen shows it: every byte that is no
// character, control bytes among them, as the glyph that stands for it there; '\n' stays.
std::string utf8_as_shown(const Glyphs& glyphs, std::string_view sjis);

// How a record goes out.
struct ExportStyle {
  ExportFormat format = ExportFormat::jsonl;
  // JSON with every character beyond ASCII as its \u escape, for a terminal whose codeset is
  // not UTF-8: the same JSON, and no byte of it that terminal could take for a control.
  bool ascii_json = false;
};

// One record of the log a part at a time, so that its text is never held whole: its head,
// its text (each part whole lines of Shift-JIS, '\n' after each) and its end. glyphs: UTF-8 for
// JSON, the text form's codeset for it; log_name the log as it was named (Shift-JIS), read
// whether the read marks have it read. A telegram's text is empty: its title is its message.
std::string exported_head(const Glyphs& glyphs, ExportStyle style, std::string_view log_name,
                          const ArticleRecord& record, bool read);
std::string exported_text(const Glyphs& glyphs, ExportStyle style, std::string_view sjis);
std::string exported_end(ExportStyle style);

// The same at once: a JSON object on a line of its own, or the header lines and the text.
std::string exported_record(const Glyphs& glyphs, ExportFormat format, std::string_view log_name,
                            const ArticleRecord& record, std::string_view text, bool read = false);

// What export_records is told.
struct ExportSettings {
  ExportStyle style;
  std::uint8_t tab_width = 4;
  // The text form's codeset (an iconv name): the locale's, as S writes; JSON is UTF-8.
  std::string codeset = "UTF-8";
  // Each log as the command line named it, Shift-JIS, by its place among the logs.
  std::vector<std::string> log_names;
  // Whether the read marks have the record read; none with the marks off.
  std::function<bool(const ArticleRecord&)> read;
};

// Writes every record of the list to the descriptor, each record's text read from its own log
// line by line; with several logs, the text form puts the log's name before its records. False
// when a write failed, errno then saying why.
bool export_records(const RecordList& list, RunLogs& logs, const ExportSettings& settings, int fd);

}  // namespace tavrin

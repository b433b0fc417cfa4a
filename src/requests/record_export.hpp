#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/run_logs.hpp"
#include "console/glyphs.hpp"
#include "index/article_index.hpp"
#include "index/record_list.hpp"

namespace tavrin {

// What the export writes: JSON Lines, one object a record; or the records as readable text,
// each with its header lines.
enum class ExportFormat { jsonl, text };

// The record's kind as the export names it: "article", "mail" or "telegram".
std::string_view export_kind_name(RecordKind kind);

// Shift-JIS text in UTF-8 as the screen shows it: every byte that is no character, control
// bytes among them, as the glyph that stands for it there; '\n' stays.
std::string utf8_as_shown(const Glyphs& glyphs, std::string_view sjis);

// One record of the log, log_name its name as messages show it (Shift-JIS) and text its text
// as the viewer shows it (viewer_text): a JSON object on a line of its own, or the header lines
// and the text.
std::string exported_record(const Glyphs& glyphs, ExportFormat format, std::string_view log_name,
                            const ArticleRecord& record, std::string_view text);

// Writes every record of the list to the descriptor in UTF-8, each record's text read from its
// own log; with several logs, the text form puts the log's name before its records. False when
// a write failed, errno then saying why.
bool export_records(const RecordList& list, RunLogs& logs, std::uint8_t tab_width,
                    ExportFormat format, int fd);

}  // namespace tavrin

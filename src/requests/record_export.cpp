#include "requests/record_export.hpp"

#include <nlohmann/json.hpp>

#include "common/article_lines.hpp"
#include "platform/write_all.hpp"
#include "requests/quote_file.hpp"

namespace tavrin {

namespace {

// The output gathers up to this much before it goes out.
constexpr std::size_t kOutputBlock = 64 * 1024;

// The number without the blanks that align it in its column.
std::string_view number_of(std::string_view num) {
  const std::size_t first = num.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return num.substr(first, num.find_last_not_of(' ') + 1 - first);
}

std::string json_line(const Glyphs& glyphs, std::string_view log_name, const ArticleRecord& record,
                      std::string_view text) {
  const auto shown = [&](std::string_view sjis) { return utf8_as_shown(glyphs, sjis); };
  // In the order a reader of the line expects them, not sorted.
  nlohmann::ordered_json object;
  object["log"] = shown(log_name);
  object["sig"] = shown(record.sig);
  object["kind"] = export_kind_name(record_kind(record));
  object["number"] = shown(number_of(record.num));
  object["date"] = shown(record.date);
  object["time"] = shown(record.time);
  object["sender"] = shown(record.sender_id);
  object["handle"] = shown(record.handle);
  object["title"] = shown(record.title);
  object["extra"] = shown(record.extra);
  object["text"] = shown(text);
  // Every text is whole UTF-8 already; should one not be, it is mended rather than refused.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string_view export_kind_name(RecordKind kind) {
  switch (kind) {
    case RecordKind::mail:
      return "mail";
    case RecordKind::telegram:
      return "telegram";
    case RecordKind::sig_article:
      break;
  }
  return "article";
}

std::string utf8_as_shown(const Glyphs& glyphs, std::string_view sjis) {
  return convert_stream_text(glyphs, sjis, "\n");
}

std::string exported_record(const Glyphs& glyphs, ExportFormat format, std::string_view log_name,
                            const ArticleRecord& record, std::string_view text) {
  if (format == ExportFormat::jsonl) return json_line(glyphs, log_name, record, text);
  return utf8_as_shown(glyphs, quote_header(record) + std::string(text));
}

bool export_records(const RecordList& list, RunLogs& logs, std::uint8_t tab_width,
                    ExportFormat format, int fd) {
  const Glyphs glyphs("UTF-8");
  std::string out;
  int heading_log = -1;
  for (int i = 0; i < list.article_count; ++i) {
    const ArticleRecord& record = list[i];
    const RunLog& log = logs[record.log];
    if (format == ExportFormat::text && logs.count() > 1 && record.log != heading_log) {
      // As head and tail name the files they show several of.
      heading_log = record.log;
      out += (heading_log == list[0].log ? "==> " : "\n==> ") +
             utf8_as_shown(glyphs, log.names.log_display_name) + " <==\n";
    }
    const std::string text = viewer_text(logs.reader(record.log), record, tab_width);
    out += exported_record(glyphs, format, log.names.log_display_name, record, text);
    if (out.size() >= kOutputBlock) {
      if (!write_all(fd, out)) return false;
      out.clear();
    }
  }
  return write_all(fd, out);
}

}  // namespace tavrin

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

std::string json_text(const nlohmann::ordered_json& value, ExportStyle style) {
  // Every text is whole UTF-8 already; should one not be, it is mended rather than refused.
  return value.dump(-1, ' ', style.ascii_json, nlohmann::ordered_json::error_handler_t::replace);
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

std::string exported_head(const Glyphs& glyphs, ExportStyle style, std::string_view log_name,
                          const ArticleRecord& record, bool read) {
  if (style.format == ExportFormat::text) return utf8_as_shown(glyphs, quote_header(record));
  const auto shown = [&](std::string_view sjis) { return utf8_as_shown(glyphs, sjis); };
  // In the order a reader of the line expects them, not sorted; the text last, since it
  // follows a part at a time.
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
  object["read"] = read;
  object["text"] = "";
  std::string head = json_text(object, style);
  head.resize(head.size() - 2);  // the text's closing quote and the object's brace
  return head;
}

std::string exported_text(const Glyphs& glyphs, ExportStyle style, std::string_view sjis) {
  if (style.format == ExportFormat::text) return utf8_as_shown(glyphs, sjis);
  std::string quoted = json_text(utf8_as_shown(glyphs, sjis), style);
  return quoted.substr(1, quoted.size() - 2);
}

std::string exported_end(ExportStyle style) {
  return style.format == ExportFormat::jsonl ? "\"}\n" : "";
}

std::string exported_record(const Glyphs& glyphs, ExportFormat format, std::string_view log_name,
                            const ArticleRecord& record, std::string_view text, bool read) {
  const ExportStyle style{format};
  std::string out = exported_head(glyphs, style, log_name, record, read);
  if (record_kind(record) != RecordKind::telegram) out += exported_text(glyphs, style, text);
  return out + exported_end(style);
}

bool export_records(const RecordList& list, RunLogs& logs, const ExportSettings& settings, int fd) {
  const ExportStyle style = settings.style;
  const Glyphs glyphs(style.format == ExportFormat::text ? settings.codeset : "UTF-8");
  std::string out;
  const auto flush = [&] {
    if (out.size() < kOutputBlock) return true;
    const bool written = write_all(fd, out);
    out.clear();
    return written;
  };
  const auto name_of = [&](int log) -> std::string_view {
    const auto at = static_cast<std::size_t>(log);
    return at < settings.log_names.size() ? std::string_view(settings.log_names[at])
                                          : std::string_view(logs[log].names.log_display_name);
  };
  int heading_log = -1;
  for (int i = 0; i < list.article_count; ++i) {
    const ArticleRecord& record = list[i];
    if (style.format == ExportFormat::text && logs.count() > 1 && record.log != heading_log) {
      // As head and tail name the files they show several of.
      heading_log = record.log;
      out += (heading_log == list[0].log ? "==> " : "\n==> ") +
             utf8_as_shown(glyphs, name_of(heading_log)) + " <==\n";
    }
    const bool read = settings.read && settings.read(record);
    out += exported_head(glyphs, style, name_of(record.log), record, read);
    if (record_kind(record) != RecordKind::telegram) {
      // Its lines gathered a block at a time, and converted and written as they come.
      std::string lines;
      bool written = true;
      each_article_line(logs.reader(record.log), record, settings.tab_width,
                        [&](std::string_view cells) {
                          lines += without_fill(cells);
                          lines += '\n';
                          if (lines.size() < kOutputBlock) return true;
                          out += exported_text(glyphs, style, lines);
                          lines.clear();
                          written = flush();
                          return written;
                        });
      if (!written) return false;
      out += exported_text(glyphs, style, lines);
    }
    out += exported_end(style);
    if (!flush()) return false;
  }
  return write_all(fd, out);
}

}  // namespace tavrin

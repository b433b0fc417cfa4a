// What the export makes of a record's bytes, whatever the log held: JSON Lines that parse back
// with every field (each one the UTF-8 of the field's bytes as the screen shows them), one
// line a record; the text form whole UTF-8; in neither a control byte but the newlines.
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_support.hpp"
#include "index/article_index.hpp"
#include "requests/record_export.hpp"
#include "text/glyphs.hpp"

namespace tavrin::fuzz {
namespace {

// Bytes from 0x80 up pass, since in UTF-8 they are parts of longer characters. A newline passes
// too, so a caller that allows none there must rule it out itself.
void check_no_controls(std::string_view utf8, std::string_view what) {
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    check((b >= 0x20 && b != 0x7F) || c == '\n', what);
  }
}

// Only whether the bytes decode matters here; the decoded characters are dropped.
void check_utf8(std::string_view text, std::string_view what) {
  std::u32string ignored;
  check(decode(text, "UTF-8", ignored), what);
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  static const Glyphs glyphs("UTF-8");
  InputReader in(bytes_of(data, size));
  // One byte gives the length, 0 to 47, and the field's bytes follow it: a byte of 50 asks for 2.
  // Fields may thus be longer than a log's columns would make them.
  const auto field = [&] { return std::string(in.bytes(in.byte() % 48)); };
  const std::string log_name = field();
  ArticleRecord record;
  // The markers now and then, so that every kind is made.
  switch (in.byte() % 4) {
    case 0:
      record.sig = std::string(kMailMarker);
      break;
    case 1:
      record.sig = std::string(kTelegramMarker);
      break;
    default:
      // Only this case takes a SIG from the input; after a marker the next bytes read are already
      // those of num. The order of these reads is the input's format, so changing it gives saved
      // inputs another meaning.
      record.sig = field();
  }
  record.num = field();
  record.date = field();
  record.time = field();
  record.sender_id = field();
  record.handle = field();
  record.title = field();
  record.extra = field();
  const std::string text(in.rest());

  const std::string line = exported_record(glyphs, ExportFormat::jsonl, log_name, record, text);
  check(!line.empty() && line.back() == '\n', "a JSON line without its newline");
  // The first newline must also be the last byte. This has to be checked here, because
  // check_no_controls lets newlines through.
  check(line.find('\n') == line.size() - 1, "a record on more than one line");
  check_no_controls(line.substr(0, line.size() - 1), "a control byte in a JSON line");
  nlohmann::json object;
  try {
    object = nlohmann::json::parse(line);
  } catch (const nlohmann::json::exception&) {
    fail("a JSON line that does not parse");
  }
  // The nine fields compared by as_shown, and read, kind and number. A field added to the export
  // must be counted here.
  check(object.is_object() && object.size() == 12, "not the object of twelve fields");
  check(object["read"] == false, "a record read that was not");
  // A key that is missing comes back from object[key] as null, so the string check catches it
  // before get is called.
  const auto as_shown = [&](const char* key, std::string_view bytes) {
    check(object[key].is_string(), "a field that is no string");
    check(object[key].get<std::string>() == utf8_as_shown(glyphs, bytes),
          std::string("a field not as the screen shows it: ") + key);
  };
  as_shown("log", log_name);
  as_shown("sig", record.sig);
  as_shown("date", record.date);
  as_shown("time", record.time);
  as_shown("sender", record.sender_id);
  as_shown("handle", record.handle);
  as_shown("title", record.title);
  as_shown("extra", record.extra);
  // A telegram's text is expected to be empty in the JSON, even when the input supplied one.
  as_shown("text", record_kind(record) == RecordKind::telegram ? std::string() : text);
  check(object["kind"] == export_kind_name(record_kind(record)), "the kind not the record's");
  check(object["number"].is_string(), "a number that is no string");
  // Not compared through as_shown, because the number is to come without the blanks that pad its
  // column.
  const std::string number = object["number"].get<std::string>();
  check(number.empty() || (number.front() != ' ' && number.back() != ' '),
        "a number with its column's blanks");

  const std::string shown = exported_record(glyphs, ExportFormat::text, log_name, record, text);
  check_utf8(shown, "text output that is no UTF-8");
  check_no_controls(shown, "a control byte in the text output");
  check(record_kind(record) == RecordKind::telegram || shown.ends_with(utf8_as_shown(glyphs, text)),
        "the text output without the record's text");
  return 0;
}

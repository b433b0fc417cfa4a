#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/append_file.hpp"
#include "requests/writer_setup.hpp"

namespace tavrin {

// One request of a kind: the request file it goes into, the text appended, and what the kind
// does around the append. Every kind is written by write_request.
struct Request {
  const std::string& file;  // one of the setup's request files (its paths)
  std::string text;         // its lines, each with its newline (written CR LF)
  // A file that holds the text's first line already gets it again only after the setup's
  // ask_again says yes; the file is let go while the question waits, so that no other run
  // waits on it.
  bool asks_before_repeating = false;
  // The setup's show_written stands while the text goes in.
  bool written_notice = false;
  // With the file held, before the append: what else the request needs (a quote file), and
  // what the text takes only now, added to it (a script's time stamp, the append's own).
  std::function<void(std::string& text)> before_append = {};
  // With the file held, after the append: the editor on what was appended, given the file's
  // path as the editor is given it and the line the text begins on. None: the file is let go
  // as soon as the text is in.
  std::function<ChildRun(const std::string& file_path, std::int64_t first_line)> edit = {};
};

// A request of any kind, one way for all: the file held, waiting while another run's editor
// has it (the setup's wait_while_edited), the question before a request goes in twice, the
// notice, the append at the file's end under its lock, the editor with the file still held,
// and the file let go. The editor's run, its unchanged append noted (ChildRun::unchanged)
// while the lock is still held; an empty run when the kind runs none. Nothing when the user
// gave up waiting or did not want the request twice: nothing is written then. fatal_error(3)
// when the lock file cannot be opened or the file cannot be written, saying what it holds.
std::optional<ChildRun> write_request(const WriterSetup& setup, const Request& request);

// What came of taking an unchanged append back.
struct TakeBackResult {
  TakenBack taken = TakenBack::changed;
  FileFailure failure;    // when failed
  bool gave_up = false;   // the user gave up waiting while another run's editor had the file
  std::string file_name;  // the request file's, as its directory holds it
};

// Takes the bytes back under the file's lock, only if the file still ends with them as they
// were written; anything else leaves the file alone.
TakeBackResult take_back_unchanged(const WriterSetup& setup, const UnchangedAppend& append);

}  // namespace tavrin

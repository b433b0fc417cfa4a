/*
 * Turns names and commands typed in Shift-JIS into the locale's codeset, and writes an article
 * record to a file or feeds it to a shell command. Typed names are converted by typed_path, which
 * completion uses for the directory and save_target for the whole name. The path from save_target
 * is in the form save_record takes. Both ways out start from the same record_sjis text and differ
 * in how it is encoded and where it goes.
 */
#include "requests/save_and_pipe.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "common/config.hpp"
#include "common/editor_choice.hpp"
#include "platform/fatal_error.hpp"
#include "platform/file_names.hpp"
#include "requests/quote_file.hpp"
#include "requests/record_text.hpp"
#include "text/sjis.hpp"
#include "text/stream_codeset.hpp"

namespace tavrin {

namespace {

bool names_shift_jis_file(std::string_view path) {
  constexpr std::string_view kSuffix = ".sjis";
  // The length is tested first: for a shorter path the subtraction would wrap around and substr
  // would throw.
  return path.size() >= kSuffix.size() &&
         equal_ignoring_ascii_case(path.substr(path.size() - kSuffix.size()), kSuffix);
}

}  // namespace

std::string typed_path(std::string_view typed, std::string_view codeset) {
  std::string path = text_in_codeset(typed, 0, codeset);
  if (path == "~" || path.starts_with("~/")) {
    // Without an absolute HOME the "~" stays as typed; "~name" is never expanded.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
      path.replace(0, 1, home);
    }
  }
  return path;
}

Completion complete_file_name(std::string_view before, std::string_view codeset) {
  const std::string_view base = last_component(before);
  const std::string directory = typed_path(directory_part(before), codeset);
  const std::string start = text_in_codeset(base, 0, codeset);
  Completion completion;
  for (const std::string& name : names_beginning(directory, start)) {
    std::string sjis = sjis_from_terminal_text(name, codeset);
    // A name that does not survive the trip to Shift-JIS and back is skipped, since typing its
    // converted form would name another file.
    if (text_in_codeset(sjis, 0, codeset) != name || !sjis.starts_with(base)) continue;
    completion.names.push_back(std::move(sjis));
  }
  if (completion.names.empty()) return completion;
  std::string_view shared = completion.names.front();
  for (const std::string& name : completion.names) {
    std::size_t n = 0;
    while (n < shared.size() && n < name.size() && shared[n] == name[n])
      ++n;
    // Bytes can agree through the first half of a double-byte character; cutting at a character
    // boundary keeps that half out of the completion.
    shared = cut_sjis(shared, n);
  }
  if (shared.size() > base.size()) completion.rest = std::string(shared.substr(base.size()));
  return completion;
}

SaveTarget save_target(std::string_view typed, std::string_view offered, std::string_view codeset) {
  SaveTarget target{typed_path(typed, codeset), std::string(typed)};
  struct stat st;
  // A trailing "/" skips the stat, so the offered name is added even if no such directory exists.
  // A failed stat otherwise means a new file under the typed name.
  if (!target.path.ends_with('/') &&
      (::stat(target.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    return target;
  }
  if (!target.path.ends_with('/')) target.path += '/';
  if (!target.shown.ends_with('/')) target.shown += '/';
  // The two forms grow in step but in different encodings: path in the codeset for system calls,
  // shown in Shift-JIS for notices.
  target.path += text_in_codeset(offered, 0, codeset);
  target.shown += offered;
  return target;
}

SavedRecord save_record(const WriterSetup& setup, DosTextReader& log, const ArticleRecord& record,
                        const std::string& path, Existing existing) {
  const std::string sjis = record_sjis(log, record);
  std::string bytes;
  if (names_shift_jis_file(path)) {
    append_dos_text(bytes, sjis);
  } else {
    bytes = text_in_codeset(sjis, setup.config.tab_width, setup.codeset);
  }
  SavedRecord saved;
  saved.result = write_file_whole(path, bytes, existing, saved.failure, 0600);
  return saved;
}

ChildRun pipe_record(const WriterSetup& setup, DosTextReader& log, const ArticleRecord& record,
                     std::string_view typed_command) {
  write_bytes_file(text_in_codeset(record_sjis(log, record), setup.config.tab_width, setup.codeset),
                   setup.work_files);
  FileFailure failure;
  const int input = setup.work_files.open_descriptor(kTmpFileName, failure);
  if (input < 0) fatal_error(kFatalFileNotOpened, failure);
  // Opened without waiting, as every work file is; the command reads it as any file.
  if (const int flags = ::fcntl(input, F_GETFL); flags >= 0) {
    ::fcntl(input, F_SETFL, flags & ~O_NONBLOCK);
  }
  const std::string command = text_in_codeset(typed_command, 0, setup.codeset);
  ChildRun run{{}, "|", first_word(command), true};
  // The descriptor is a plain int that nothing closes on unwinding, so it is closed by hand both
  // here on a throw and after a normal return.
  try {
    run.outcome = setup.lend([&] { return run_command_line(command, {}, input); });
  } catch (...) {
    ::close(input);
    throw;
  }
  ::close(input);
  return run;
}

}  // namespace tavrin

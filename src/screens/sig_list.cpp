#include "screens/sig_list.hpp"

#include <cstring>

#include "common/banner.hpp"
#include "console/colours.hpp"
#include "console/console_modes.hpp"
#include "index/sig_name.hpp"
#include "platform/dos_text.hpp"
#include "platform/file_copy.hpp"
#include "screens/help_screen.hpp"
#include "screens/list_screen.hpp"
#include "screens/perform.hpp"
#include "text/prefix_match.hpp"

namespace tavrin {

namespace {

constexpr std::size_t kSigListPiece = 80;

class SigList final : public ListScreen {
 public:
  SigList(RunContext& run, const SigEntries& entries) : run_(run), entries_(entries) {}

  int count() const override { return entries_.count; }
  void draw_entry(TextScreen& screen, int row, int entry) const override {
    screen.attr = colour::kSigEntry;
    locate(screen, 0, row);
    put_text(screen, run_.lines.line(entry), run_.tab());
  }
  void restore_colours(TextScreen& screen, int row, int) const override {
    fill_attr(screen, 0, row, kColumns, colour::kSigEntry);
  }
  TextAttr bar_colour(int) const override { return colour::kSigBar; }
  TextAttr page_colour() const override { return colour::kSigEntry; }
  std::string_view help_line() const override { return kSigListHelpLine; }
  TextAttr help_colour() const override { return colour::kSigListHelp; }
  KeyMap keys() const override { return sig_list_keys(); }

  ListOutcome act(Command command, int entry, const RedrawScreen& redraw) override {
    if (command == Command::leave) return {.leave = true};
    if (command == Command::help) {
      show_help(run_, sig_list_keys(), colour::kSigEntry, colour::kSigListHelp, redraw);
      return {.redraw = true};
    }
    if (command == Command::copy_sig_list) {
      // The old program had the command processor copy the file, with the paths put into the
      // command line as they stood, so that a name could run commands: the copy is made here.
      // Its outcome is not looked at, as the old command's was not.
      copy_file_bytes(run_.paths.sig_list, run_.paths.sig_list_copy);
      return {};
    }
    if (entry < 0) return {};
    const std::string name = sig_entry_name(run_.lines, entries_, entry);
    const Performed performed = perform_on_sig(command, name, run_, redraw);
    return {.redraw = performed.done && command_info(command).redraw_after,
            .notice = performed.notice};
  }

 private:
  RunContext& run_;
  const SigEntries& entries_;
};

}  // namespace

std::optional<SigEntries> read_sig_entries(const std::string& path, LineBuffer& lines) {
  std::optional<DosTextReader> file = DosTextReader::open(path);
  if (!file) return std::nullopt;
  SigEntries entries;
  while (entries.count < LineBuffer::kLines) {
    const TextPiece piece = file->read_piece(kSigListPiece);
    if (piece.at_end) break;
    const std::string_view line = piece_line(piece);
    bool listed = false;
    for (int i = 0; i < entries.count && !listed; ++i)
      listed = prefix_match(lines.line(i), line);
    if (listed) continue;
    char* slot = lines.data(entries.count);
    std::memset(slot, ' ', LineBuffer::kWidth);
    std::memcpy(slot, line.data(), std::min(line.size(), LineBuffer::kWidth));
    slot[LineBuffer::kWidth] = '\0';
    entries.lengths[static_cast<std::size_t>(entries.count)] = line.size();
    ++entries.count;
  }
  return entries;
}

std::string sig_entry_name(const LineBuffer& lines, const SigEntries& entries, int entry) {
  const std::size_t length = entries.lengths[static_cast<std::size_t>(entry)];
  return sig_name_of(lines.line(entry).substr(0, length));
}

void sig_list_screen(RunContext& run) {
  std::optional<SigEntries> entries = read_sig_entries(run.paths.sig_list, run.lines);
  if (!entries) {
    TextScreen& screen = run.screen;
    clear_screen(screen);
    screen.attr = colour::kSigListMissing;
    locate(screen, 8, 5);
    put_text(screen, kSigListMissing, run.tab());
    while (read_raw_key(screen, run.console) == kKeyResize) {
      adopt_terminal_size(screen, run.console);
      clear_screen(screen);
      screen.attr = colour::kSigListMissing;
      locate(screen, 8, 5);
      put_text(screen, kSigListMissing, run.tab());
    }
    draw_banner(screen, run.names, run.tab());
    entries = SigEntries{};
  }
  SigList list(run, *entries);
  run_list_screen(list, run);
}

}  // namespace tavrin

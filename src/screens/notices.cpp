/*
 * Puts short messages over a screen and takes them away again: lines on the bottom row, for
 * notices and questions, and a framed box while a file is written. Each saves the cells it covers
 * along with the screen's attribute and position, and puts all of them back at the end. The waits
 * on the bottom row read keys through modal_key, which after a size change redraws the screen
 * below and then calls cover again. child_notice shows nothing itself: it returns the text for a
 * program that did not start, or an empty string.
 */
#include "screens/notices.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "console/colours.hpp"
#include "console/keys.hpp"
#include "screens/banner.hpp"
#include "screens/modal_wait.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

// Measures bytes and columns alike: in Shift_JIS a double-byte character takes two bytes and fills
// two columns.
constexpr std::size_t kWidth = kColumns;

constexpr int kNoticeX = 30;
constexpr int kNoticeHeight = 3;
// The least time the box stands, the time spent writing included.
constexpr std::chrono::milliseconds kNoticeStands{500};
// " ☆ ", before the file's name
constexpr std::string_view kNoticeBefore = " \x81\x99 ";
// " に書き出しました ☆ ", after it
constexpr std::string_view kNoticeAfter =
    " \x82\xC9\x8F\x91\x82\xAB\x8Fo\x82\xB5\x82\xDC\x82\xB5\x82\xBD \x81\x99 ";

// "が見つかりません"
constexpr HelpText kNotFound = {"not found",
                                "\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"};
// "を実行する許可がありません"
constexpr HelpText kNotPermitted = {
    "may not be run (no permission)",
    "\x82\xF0\x8E\xC0\x8Ds\x82\xB7\x82\xE9\x8B\x96\x89\xC2\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82"
    "\xB9\x82\xF1"};
// "は実行できる形式ではありません"
constexpr HelpText kNotExecutable = {
    "is no program that can run",
    "\x82\xCD\x8E\xC0\x8Ds\x82\xC5\x82\xAB\x82\xE9\x8C`\x8E\xAE\x82\xC5\x82\xCD\x82\xA0\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1"};
// "を起動できません"
constexpr HelpText kNotStarted = {"cannot be started",
                                  "\x82\xF0\x8BN\x93\xAE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"};
// "（スクリプトは書き込み済み）"
constexpr HelpText kScriptStays = {
    " (the script is written)",
    "\x81i\x83X\x83N\x83\x8A\x83v\x83g\x82\xCD\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x8D\xCF\x82\xDD"
    "\x81j"};
// "（要求は書き込み済み）"
constexpr HelpText kRequestStays = {
    " (the request is written)",
    "\x81i\x97v\x8B\x81\x82\xCD\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x8D\xCF\x82\xDD\x81j"};

// ENOTDIR means that a part of the path is no directory, so for the user the program is just as
// absent as with ENOENT.
std::string_view reason_of(int error, bool japanese) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return in_language(kNotFound, japanese);
    case EACCES:
    case EPERM:
      return in_language(kNotPermitted, japanese);
    case ENOEXEC:
      return in_language(kNotExecutable, japanese);
    default:
      return in_language(kNotStarted, japanese);
  }
}

// How often the lock is tried again while the run waits for it, keys or no keys.
constexpr int kLockPollMs = 100;

// The bottom row with a notice or a question over it, and what it covered.
class BottomLine {
 public:
  // The line is drawn at once, but no destructor takes it away: each way out of a wait has to call
  // uncover.
  BottomLine(TextScreen& screen, std::string line, TextAttr colour = colour::kWrittenNotice)
      : screen_(screen), line_(std::move(line)), colour_(colour) {
    cover();
  }
  // The rows may have changed: what is under the line now is kept, then the line drawn.
  void cover() {
    row_ = screen_.rows - 1;
    attr_ = screen_.attr;
    position_ = screen_.position;
    save_rect(screen_, 0, row_, kColumns, 1, saved_);
    screen_.attr = colour_;
    locate(screen_, 0, row_);
    put_text(screen_, line_, 0);
  }
  // Changes the grid only; the terminal shows it at the next present.
  void uncover() {
    restore_rect(screen_, 0, row_, kColumns, 1, saved_);
    screen_.attr = attr_;
    screen_.position = position_;
  }

 private:
  TextScreen& screen_;
  std::string line_;
  TextAttr colour_;
  std::vector<std::uint16_t> saved_;
  int row_ = 0;
  TextAttr attr_ = 0;
  std::uint16_t position_ = 0;
};

}  // namespace

std::string help_line_notice(std::string_view text) {
  // The cut comes first, so the size is at most kWidth and the subtraction below cannot wrap. The
  // blanks wipe out whatever stood on the rest of the row.
  std::string notice(cut_sjis(text, kWidth));
  notice.append(kWidth - notice.size(), ' ');
  return notice;
}

std::string being_edited_line(std::string_view file_name, bool japanese) {
  std::string line = " ";
  line += file_name;
  line += in_language(kBeingEditedNotice, japanese);
  return help_line_notice(line);
}

bool wait_while_edited(RunContext& run, const RedrawScreen& redraw, std::string_view file_name,
                       const std::function<bool()>& taken) {
  TextScreen& screen = run.screen;
  ConsolePort& console = run.console;
  // The name comes from the log's name, which the terminal typed.
  BottomLine notice(screen, being_edited_line(console.sjis_from_terminal(file_name), run.japanese));
  // modal_key skips an empty redraw, so without a screen to draw the banner stands in after a size
  // change.
  const RedrawScreen under = redraw ? redraw : RedrawScreen([&run] { draw_banner(run); });
  for (;;) {
    console.present(screen);
    // modal_key blocks until a key comes, so it is called only when input is waiting; otherwise
    // taken would not be tried every kLockPollMs. Keys other than Esc are swallowed and merely
    // bring the next try forward.
    if (console.wait_for_input(kLockPollMs) &&
        modal_key(screen, console, under, [&] { notice.cover(); }) == kKeyEsc) {
      notice.uncover();
      return false;
    }
    if (taken()) {
      notice.uncover();
      return true;
    }
  }
}

// Any key but Y or y counts as no, Esc and Return included.
bool ask_yes(RunContext& run, const RedrawScreen& redraw, std::string_view question,
             TextAttr colour) {
  const int key = ask_key(run, redraw, question, colour);
  return key == 'Y' || key == 'y';
}

int ask_key(RunContext& run, const RedrawScreen& redraw, std::string_view question,
            TextAttr colour) {
  BottomLine notice(run.screen, help_line_notice(question), colour);
  for (;;) {
    const int key = modal_key(run.screen, run.console, redraw, [&] { notice.cover(); });
    // A size change is no answer; modal_key has already drawn the question again by now.
    if (key == kKeyResize) continue;
    notice.uncover();
    return key;
  }
}

std::string child_notice(const ChildRun& run, const ConsolePort& console) {
  const int error = start_error(run.outcome);
  if (error == 0) return {};
  const bool japanese = console.japanese();
  const std::string_view reason = reason_of(error, japanese);
  // Tells the user that what was appended before the failed start is still there; when neither
  // was, nothing is added.
  const std::string_view stays =
      run.appended == Appended::script    ? in_language(kScriptStays, japanese)
      : run.appended == Appended::request ? in_language(kRequestStays, japanese)
                                          : std::string_view{};
  // Converted before it is cut, as the room below is counted in Shift_JIS bytes.
  const std::string program =
      run.from_terminal ? console.sjis_from_terminal(run.program) : run.program;
  std::string head = " ";
  if (!run.named_by.empty()) {
    head += run.named_by;
    head += ' ';
  }
  // The program's name gives way first: the reason and what stays are always read.
  const std::size_t fixed = head.size() + 1 + reason.size() + stays.size();
  // The sizes are unsigned, so the comparison has to come before the subtraction. With no
  // named_by, "not found" and the script's words in English, fixed is 1 + 1 + 9 + 24 = 35, and the
  // name gets kWidth - 35 bytes.
  const std::size_t room = fixed < kWidth ? kWidth - fixed : 0;
  std::string notice = head + std::string(cut_sjis(program, room)) + ' ';
  notice += reason;
  notice += stays;
  notice = help_line_notice(notice);
  return notice;
}

void show_written_notice(TextScreen& screen, ConsolePort& console, std::string_view file_name,
                         const std::function<void()>& write) {
  // The name as the terminal shows it, no control byte in it, cut to leave the frame room.
  std::string name = console.sjis_from_terminal(file_name);
  // Going byte by byte does not break double-byte characters, since a Shift_JIS second byte is
  // never below 0x40 nor 0x7F. The cast matters where char is signed: lead bytes would be negative
  // there and count as control bytes.
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  const std::size_t room = kWidth - kNoticeBefore.size() - kNoticeAfter.size();
  const std::string text =
      std::string(kNoticeBefore) + std::string(cut_sjis(name, room)) + std::string(kNoticeAfter);
  const int width = static_cast<int>(text.size());
  std::string frame(text.size(), ' ');
  // The ends stay blank like those of the text: six columns give " =-=- ".
  for (std::size_t i = 1; i + 1 < frame.size(); ++i)
    frame[i] = i % 2 == 1 ? '=' : '-';
  // A long name moves the box left instead of past the right edge. The words around the name take
  // 4 + 21 bytes, so a 5-byte name makes it 30 wide; a name that fills the room puts it at column
  // 0.
  const int x = std::min(kNoticeX, static_cast<int>(kWidth) - width);
  const int top = screen.rows / 2 - 1;
  const TextAttr attr = screen.attr;
  const std::uint16_t position = screen.position;
  std::vector<std::uint16_t> saved;
  save_rect(screen, x, top, width, kNoticeHeight, saved);
  screen.attr = colour::kWrittenNotice;
  const std::string_view rows[kNoticeHeight] = {frame, text, frame};
  for (int i = 0; i < kNoticeHeight; ++i) {
    locate(screen, x, top + i);
    put_text(screen, rows[i], 0);
  }
  // The old screen showed whatever was written at once; here the notice needs a frame, and it
  // stands long enough to be read. Keys pressed meanwhile are thrown away with the rest.
  console.present(screen);
  // The clock starts once the box is on the terminal. A write of 200 ms is followed by a pause of
  // 300, one of 700 by none, as the max keeps the pause from going negative.
  const auto shown = std::chrono::steady_clock::now();
  write();
  const auto stood = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - shown);
  console.pause(std::max(kNoticeStands - stood, std::chrono::milliseconds(0)));

  restore_rect(screen, x, top, width, kNoticeHeight, saved);
  screen.attr = attr;
  screen.position = position;
}

}  // namespace tavrin

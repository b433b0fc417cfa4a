/*
 * Builds the session settings for a run directory and checks an 80-column title list cell by cell.
 * Row checks split the row into column spans, test each through text_at or attr_over, and pass the
 * results to one helper that reports the first failure. The checks only read the emulator's
 * screen, so the session must have been pumped first.
 */
#include "harness/title_list_checks.hpp"

#include "harness/program_texts.hpp"
#include "harness/screen_checks.hpp"

namespace tavrin::e2e {

namespace {

::testing::AssertionResult all_of(std::initializer_list<::testing::AssertionResult> results) {
  // Every check has already run when the list arrives; order only decides which failure is
  // reported, here the leftmost span.
  for (const auto& result : results) {
    if (!result) return result;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

SessionOptions options_for(const RunDirectory& dir, const std::vector<std::string>& arguments,
                           int rows, int columns) {
  SessionOptions options;
  options.program = dir.program();
  options.arguments = arguments;
  options.working_directory = dir.path();
  options.rows = rows;
  options.columns = columns;
  return options;
}

// Either key help counts, so the list of one SIG passes too.
bool shows_title_list(const Emulator& screen) {
  return text_at(screen, screen.rows() - 1, 0, texts::kKeyHelp) ||
         text_at(screen, screen.rows() - 1, 0, texts::kOneSigKeyHelp);
}

::testing::AssertionResult sig_article_colours(const Emulator& screen, int row) {
  // The spans join without gaps: 10 + 2 + 16 + 8 + 44 = 80 cells.
  return all_of(
      {attr_over(screen, row, 0, 10, attr::kCyan), attr_over(screen, row, 10, 2, attr::kRed),
       attr_over(screen, row, 12, 16, attr::kWhite), attr_over(screen, row, 28, 8, attr::kYellow),
       attr_over(screen, row, 36, 44, attr::kWhite)});
}

::testing::AssertionResult mail_colours(const Emulator& screen, int row) {
  return all_of({attr_over(screen, row, 0, 10, attr::kMagenta),
                 attr_over(screen, row, 10, 2, attr::kRed),
                 attr_over(screen, row, 12, 68, attr::kMagenta)});
}

::testing::AssertionResult telegram_colours(const Emulator& screen, int row) {
  return all_of({attr_over(screen, row, 0, 10, attr::kGreen),
                 attr_over(screen, row, 10, 2, attr::kRed),
                 attr_over(screen, row, 12, 68, attr::kGreen)});
}

::testing::AssertionResult banner_row(const Emulator& screen, const std::string& log_name) {
  // Cells, not bytes, since the name may hold two-cell characters. It must be at most 17, or the
  // blank count below turns negative before its cast. A name of 5 cells leaves 12 blanks, columns
  // 6 to 17.
  const int name_cells = old_screen_cells(log_name);
  return all_of(
      {text_at(screen, 0, 0, " " + log_name),
       text_at(screen, 0, 1 + name_cells,
               std::string(static_cast<std::size_t>(texts::kBannerColumn - 1 - name_cells), ' ')),
       text_at(screen, 0, texts::kBannerColumn, texts::kBanner),
       text_at(screen, 0, texts::kBannerColumn + 33, std::string(73 - 51, ' ')),
       text_at(screen, 0, 73, std::string(texts::kBannerHelpKey) + " "),
       attr_over(screen, 0, 0, 1, attr::kCyanReverse),
       attr_over(screen, 0, 1, name_cells, attr::kYellowReverse),
       attr_over(screen, 0, 1 + name_cells, 79 - name_cells, attr::kCyanReverse)});
}

}  // namespace tavrin::e2e

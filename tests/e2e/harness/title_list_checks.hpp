#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/emulator.hpp"
#include "harness/run_directory.hpp"
#include "harness/terminal_session.hpp"

namespace tavrin::e2e {

SessionOptions options_for(const RunDirectory& dir, const std::vector<std::string>& arguments,
                           int rows = 25, int columns = 80);

// The key-help line stands on the bottom row.
bool shows_title_list(const Emulator& screen);

// Normal colours of a title-list row of each kind.
::testing::AssertionResult sig_article_colours(const Emulator& screen, int row);
::testing::AssertionResult mail_colours(const Emulator& screen, int row);
::testing::AssertionResult telegram_colours(const Emulator& screen, int row);

// Row 0: the banner in cyan reverse, the log file name from column 1 in yellow reverse.
::testing::AssertionResult banner_row(const Emulator& screen, const std::string& log_name);

}  // namespace tavrin::e2e

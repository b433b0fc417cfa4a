#pragma once

#include <string>
#include <string_view>

#include "platform/child_process.hpp"

namespace tavrin {

// What was appended before the child was to run, which stays all the same.
enum class Appended { nothing, script, request };

// The key-help line's notice for a child that could not be run, the program named with the
// setting that named it and the reason ("EDITOR vz.com が見つかりません"), and what stays
// appended; empty when the child ran. Shift-JIS, cut to the screen's width.
std::string child_notice(const ChildOutcome& outcome, std::string_view named_by,
                         std::string_view program, Appended appended);

}  // namespace tavrin

/*
 * Builds a one-line notice from the outcome of a child that failed to start. The error number
 * selects a fixed Shift-JIS reason, the kind of appended text selects an optional suffix, and the
 * program's name gets the columns left over. The result is padded with spaces to exactly the
 * screen's width, so it covers whatever the line showed before.
 */
#include "requests/child_notice.hpp"

#include <cerrno>
#include <string>

#include "console/text_screen.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

constexpr std::size_t kWidth = kColumns;

// "が見つかりません"
constexpr std::string_view kNotFound =
    "\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "を実行する許可がありません"
constexpr std::string_view kNotPermitted =
    "\x82\xF0\x8E\xC0\x8Ds\x82\xB7\x82\xE9\x8B\x96\x89\xC2\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82"
    "\xB9\x82\xF1";
// "は実行できる形式ではありません"
constexpr std::string_view kNotExecutable =
    "\x82\xCD\x8E\xC0\x8Ds\x82\xC5\x82\xAB\x82\xE9\x8C`\x8E\xAE\x82\xC5\x82\xCD\x82\xA0\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1";
// "を起動できません"
constexpr std::string_view kNotStarted =
    "\x82\xF0\x8BN\x93\xAE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// "（スクリプトは書き込み済み）"
constexpr std::string_view kScriptStays =
    "\x81i\x83X\x83N\x83\x8A\x83v\x83g\x82\xCD\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x8D\xCF\x82\xDD"
    "\x81j";
// "（要求は書き込み済み）"
constexpr std::string_view kRequestStays =
    "\x81i\x97v\x8B\x81\x82\xCD\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x8D\xCF\x82\xDD\x81j";

// A path component that is no directory reads to the user as a missing program, so ENOTDIR shares
// the text of ENOENT.
std::string_view reason_of(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return kNotFound;
    case EACCES:
    case EPERM:
      return kNotPermitted;
    case ENOEXEC:
      return kNotExecutable;
    default:
      return kNotStarted;
  }
}

}  // namespace

std::string child_notice(const ChildOutcome& outcome, std::string_view named_by,
                         std::string_view program, Appended appended) {
  const int error = start_error(outcome);
  if (error == 0) return {};
  const std::string_view reason = reason_of(error);
  const std::string_view stays = appended == Appended::script    ? kScriptStays
                                 : appended == Appended::request ? kRequestStays
                                                                 : std::string_view{};
  std::string head = " ";
  if (!named_by.empty()) {
    head += named_by;
    head += ' ';
  }
  // The program's name gives way first: the reason and what stays are always read.
  const std::size_t fixed = head.size() + 1 + reason.size() + stays.size();
  // For named_by "EDITOR", head takes 8 bytes, the space after the program 1 and kNotFound 16,
  // which leaves kWidth - 25 for the name. The comparison keeps the unsigned subtraction from
  // wrapping.
  const std::size_t room = fixed < kWidth ? kWidth - fixed : 0;
  std::string notice = head + std::string(cut_sjis(program, room)) + ' ';
  notice += reason;
  notice += stays;
  // A long named_by can fill the line by itself even with room at 0. This second cut keeps the
  // size within kWidth, on which the padding's subtraction depends.
  notice = std::string(cut_sjis(notice, kWidth));
  notice.append(kWidth - notice.size(), ' ');
  return notice;
}

}  // namespace tavrin

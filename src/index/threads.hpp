#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "index/record_list.hpp"
#include "index/record_number.hpp"

namespace tavrin {

// The title that a reply answers: the title without the reply prefixes before it ("Re:",
// "RE:", "Re^2:", "Re[2]:", the full-width "Ｒｅ：", in either case and either width, one
// after the other, each with or without blanks after it), and without the blanks at its
// start and end. Shift-JIS bytes, looked at character by character.
std::string_view title_without_replies(std::string_view title);

// A record's place in thread order.
struct ThreadPlace {
  int record = 0;
  bool reply = false;  // it stands under the first record of its thread
};

// The records, given in the order of the list, in thread order: the records of one SIG whose
// titles answer the same title stand together under the first of them, in the list's order;
// each thread stands where its first record stood. A record whose title is nothing but
// prefixes and blanks stands alone. A reply whose title the host cut (ArticleRecord::title_cut)
// joins the thread of its SIG whose title begins with what is left of it.
std::vector<ThreadPlace> thread_order(const RecordList& index, std::span<const int> records);

// The same records in their threads, by the rules of thread_order: the threads in the order of
// their first records, each with its records in the list's order, its first record first.
std::vector<std::vector<RecordNumber>> thread_groups(const RecordList& index,
                                                     std::span<const RecordNumber> records);

}  // namespace tavrin

#include "index/threads.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "text/sjis.hpp"

namespace tavrin {

namespace {

// "　", the full-width blank.
constexpr std::string_view kWideBlank = "\x81\x40";

// The text at pos begins with one of the forms; pos is moved past it.
bool take_any(std::string_view text, std::size_t& pos,
              std::initializer_list<std::string_view> forms) {
  for (std::string_view form : forms) {
    if (text.substr(pos, form.size()) == form) {
      pos += form.size();
      return true;
    }
  }
  return false;
}

void skip_blanks(std::string_view text, std::size_t& pos) {
  while (take_any(text, pos, {" ", kWideBlank})) {
  }
}

bool take_digits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
    ++pos;
  return pos > start;
}

// One prefix at pos: R and e (either case, either width), a count after ^ or in brackets if
// there is one, and a colon (either width).
bool take_reply_prefix(std::string_view text, std::size_t& pos) {
  std::size_t at = pos;
  // Ｒ ｒ, ｅ Ｅ
  if (!take_any(text, at, {"R", "r", "\x82\x71", "\x82\x92"})) return false;
  if (!take_any(text, at, {"e", "E", "\x82\x85", "\x82\x64"})) return false;
  if (take_any(text, at, {"^"})) {
    if (!take_digits(text, at)) return false;
  } else if (take_any(text, at, {"["})) {
    if (!take_digits(text, at) || !take_any(text, at, {"]"})) return false;
  }
  // ：
  if (!take_any(text, at, {":", "\x81\x46"})) return false;
  pos = at;
  return true;
}

}  // namespace

std::string_view title_without_replies(std::string_view title) {
  std::size_t pos = 0;
  skip_blanks(title, pos);
  while (take_reply_prefix(title, pos))
    skip_blanks(title, pos);
  std::string_view rest = title.substr(pos);
  // Blanks at the end, half-width or full-width; a full-width one only where it is a whole
  // character, which the text read from its start tells.
  for (;;) {
    if (!rest.empty() && rest.back() == ' ') {
      rest.remove_suffix(1);
      continue;
    }
    if (rest.ends_with(kWideBlank)) {
      std::size_t at = 0;
      std::size_t last = 0;
      while (at < rest.size()) {
        last = at;
        at += is_double_at(rest, at) ? 2 : 1;
      }
      if (rest.substr(last) == kWideBlank) {
        rest.remove_suffix(2);
        continue;
      }
    }
    return rest;
  }
}

namespace {

// Whether the title answers another: a reply prefix begins it, after any blanks.
bool is_reply(std::string_view title) {
  std::size_t pos = 0;
  skip_blanks(title, pos);
  return take_reply_prefix(title, pos);
}

// What tells a thread: its SIG and the title its records answer. A SIG name holds no line end.
std::string thread_key(const ArticleRecord& r, std::string_view title) {
  std::string key = r.sig.str();
  key += '\n';
  key += title;
  return key;
}

}  // namespace

std::vector<std::vector<RecordNumber>> thread_groups(const RecordList& index,
                                                     std::span<const RecordNumber> records) {
  // A reply whose data line ran past its columns holds the beginning of the title it answers:
  // it joins the thread of the SIG whose title begins so, the first of them in the list's
  // order, or else stands with the replies of the same beginning.
  const auto cut_reply = [&](const ArticleRecord& r) { return r.title_cut && is_reply(r.title); };
  std::unordered_map<std::string, std::size_t> first_at;  // whole titles' keys
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ArticleRecord& r = index[records[i].value];
    const std::string_view title = title_without_replies(r.title);
    if (!title.empty() && !cut_reply(r)) first_at.try_emplace(thread_key(r, title), i);
  }
  std::vector<std::string_view> sorted_keys;
  const auto key_for_cut = [&](std::string key) {
    if (sorted_keys.empty() && !first_at.empty()) {
      for (const auto& entry : first_at)
        sorted_keys.push_back(entry.first);
      std::sort(sorted_keys.begin(), sorted_keys.end());
    }
    const std::string* chosen = nullptr;
    std::size_t chosen_at = 0;
    for (auto it = std::lower_bound(sorted_keys.begin(), sorted_keys.end(), key);
         it != sorted_keys.end() && it->starts_with(key); ++it) {
      const auto found = first_at.find(std::string(*it));
      if (chosen == nullptr || found->second < chosen_at) {
        chosen = &found->first;
        chosen_at = found->second;
      }
    }
    return chosen != nullptr ? *chosen : key;
  };

  // The threads in the order of their first records, each with its records in list order.
  std::vector<std::vector<RecordNumber>> threads;
  std::unordered_map<std::string, std::size_t> thread_of;
  for (const RecordNumber record : records) {
    const ArticleRecord& r = index[record.value];
    const std::string_view title = title_without_replies(r.title);
    if (title.empty()) {
      threads.push_back({record});
      continue;
    }
    std::string key = thread_key(r, title);
    if (cut_reply(r)) key = key_for_cut(std::move(key));
    const auto [it, fresh] = thread_of.try_emplace(std::move(key), threads.size());
    if (fresh) threads.emplace_back();
    threads[it->second].push_back(record);
  }
  return threads;
}

std::vector<ThreadPlace> thread_order(const RecordList& index, std::span<const int> records) {
  std::vector<RecordNumber> numbers;
  numbers.reserve(records.size());
  for (int record : records)
    numbers.push_back(RecordNumber{record});
  std::vector<ThreadPlace> order;
  order.reserve(records.size());
  for (const std::vector<RecordNumber>& thread : thread_groups(index, numbers)) {
    for (std::size_t i = 0; i < thread.size(); ++i)
      order.push_back({thread[i].value, i > 0});
  }
  return order;
}

}  // namespace tavrin

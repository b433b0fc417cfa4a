#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace tavrin {

// A text field of a record: at most N bytes, kept in the record itself rather than on the
// heap, so that a list of many logs' records costs little more than their bytes. The log's
// columns bound every field; bytes past N are cut off.
template <std::size_t N>
class RecordField {
  static_assert(N > 0 && N < 256, "the size is kept in one byte");

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr RecordField() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a field is set from any text
  RecordField(std::string_view text) { assign(text); }
  RecordField& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  // NOLINTNEXTLINE(google-explicit-constructor): read wherever a text is
  constexpr operator std::string_view() const { return {bytes_, size_}; }
  constexpr std::string_view view() const { return {bytes_, size_}; }
  std::string str() const { return std::string(bytes_, size_); }
  constexpr const char* data() const { return bytes_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }

  friend bool operator==(const RecordField& a, const RecordField& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const RecordField& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const RecordField& field) {
    return out << field.view();
  }

 private:
  void assign(std::string_view text) {
    size_ = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
    if (size_ > 0) std::memmove(bytes_, text.data(), size_);
  }

  std::uint8_t size_ = 0;
  char bytes_[N]{};
};

}  // namespace tavrin

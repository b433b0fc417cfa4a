#pragma once

#include <cstdint>

namespace tavrin {

// The resident console driver of the old machine, with its two settings (background and
// key click). Linux has no such driver: the program's own port answers "absent", and tests
// put in one that is present and records what it is given.
class DriverPort {
 public:
  virtual ~DriverPort() = default;
  virtual bool present() const = 0;
  // function 0x42 sets the background, 0x43 the key click.
  virtual void call(std::uint8_t function, std::int8_t value) = 0;
};

class AbsentDriver final : public DriverPort {
 public:
  bool present() const override { return false; }
  void call(std::uint8_t, std::int8_t) override {}
};

inline constexpr std::uint8_t kDriverSetBack = 0x42;
inline constexpr std::uint8_t kDriverSetClick = 0x43;

// Both act only for the values 0 to 7 and only when the driver is present.
void driver_set_back(DriverPort& driver, std::int8_t value);
void driver_set_click(DriverPort& driver, std::int8_t value);

}  // namespace tavrin

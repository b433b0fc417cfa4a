/*
 * Sends both settings through one shared guard, which drops a value out of range before the port
 * is even asked whether the driver is there.
 */
#include "platform/resident_driver.hpp"

namespace tavrin {

namespace {

void driver_call(DriverPort& driver, std::uint8_t function, std::int8_t value) {
  if (value < 0 || value > 7) return;
  if (!driver.present()) return;
  driver.call(function, value);
}

}  // namespace

void driver_set_back(DriverPort& driver, std::int8_t value) {
  driver_call(driver, kDriverSetBack, value);
}

void driver_set_click(DriverPort& driver, std::int8_t value) {
  driver_call(driver, kDriverSetClick, value);
}

}  // namespace tavrin

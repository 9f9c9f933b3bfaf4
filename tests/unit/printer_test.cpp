/*
 * Pins the number that printer_error returns for each of six errno values; ENOENT and ENODEV share
 * 68, the others differ.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include "platform/posix/printer.hpp"

namespace talmeron {
namespace {

TEST(PrinterEcho, DeviceErrors) {
    EXPECT_EQ(printer_error(ENOENT), 68);
    EXPECT_EQ(printer_error(ENODEV), 68);
    EXPECT_EQ(printer_error(ENOSPC), 27);
    EXPECT_EQ(printer_error(EBUSY), 24);
    EXPECT_EQ(printer_error(EIO), 25);
    EXPECT_EQ(printer_error(EACCES), 57);
}

} // namespace
} // namespace talmeron

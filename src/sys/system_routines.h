// The native system routines: the system date and time read one value at a
// time and set, directory creation, and the modem-status test of a serial
// port (modem_status.h). They stand on the platform's Clock, file functions
// and SerialPorts only, so they run the same on the virtual clock and the
// fakes of the tests.
//
// Setting the clock gives 0 when the clock took the value and 255 when it was
// refused. An impossible date or time (02/30, 25:00) and a year outside
// 1980-2099 are refused here, before the system could normalise them into
// some other moment. A missing argument counts as 0.
//
// Floor: sys, beside ui/. The folder owns the native system routines (clock,
// dates, directories, modem-status lines) and may call the run time and the
// platform interfaces.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/devices.h"
#include "sys/modem_status.h"

namespace zp {

inline constexpr int kClockSet = 0;
inline constexpr int kClockRefused = 255;

// The current date: year, month, day of the month, weekday (0 = Sunday).
int C_GSD1(Clock& clock);
int C_GSD2(Clock& clock);
int C_GSD3(Clock& clock);
int C_GSD4(Clock& clock);
// Sets the date and keeps the time of day.
int C_SSD(Clock& clock, int year = 0, int month = 0, int day = 0);

// The current time: hour, minute, second, hundredths of a second.
int C_GST1(Clock& clock);
int C_GST2(Clock& clock);
int C_GST3(Clock& clock);
int C_GST4(Clock& clock);
// Sets the time of day and keeps the date.
int C_SST(Clock& clock, int hour = 0, int minute = 0, int second = 0, int hundredths = 0);

// True when the directory was created; false for an existing directory, a
// missing parent or an empty path.
bool C_MKDIR(const std::string& path = {});
// The same for a typed DOS path ("C:\ZULPAGER"), which goes through the
// device map first; false when its drive is not ready.
bool C_MKDIR(const DeviceMap& devices, std::string_view typed);

}  // namespace zp

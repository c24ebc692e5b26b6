// A whole station on the fakes: run time, serial ports, a program directory
// in a temporary folder, and the context over them.
#pragma once

#include "state/context.h"
#include "support/fake_serial.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp::test {

struct StationFixture {
  StationFixture() { ctx.st.mo.MOPORT = 1; }
  FakeRuntime f;
  FakeSerial serial{f.clock};
  TempDir dir;
  Context ctx{f.rt, serial, DeviceMap(), dir.path()};

  std::int64_t now_ms() const { return f.clock.elapsed_us() / 1000; }
};

}  // namespace zp::test

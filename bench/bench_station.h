// The station a benchmark of a screen runs: the run time over the display,
// keyboard and clock the benchmark chooses, with a speaker and serial ports
// that do nothing and the real printer seam, and the context over them.
#pragma once

#include <string>
#include <utility>

#include "idle_rig.h"
#include "platform/devices.h"
#include "platform/posix/printer_posix.h"
#include "runtime/console.h"
#include "runtime/runtime.h"
#include "shell/startup.h"
#include "state/context.h"

namespace zp::bench {

struct BenchStation {
  BenchStation(Display& display, KeySource& keys, Clock& clock, DeviceMap devices, std::string dir)
      : con(display), rt(con, keys, clock, speaker), ctx(rt, ports, printer, std::move(devices), std::move(dir)) {
    fix_run_time_settings(rt);
  }
  BenchStation(const BenchStation&) = delete;
  BenchStation& operator=(const BenchStation&) = delete;

  Silent speaker;
  Console con;
  Runtime rt;
  NoPorts ports;
  PosixPrinter printer;
  Context ctx;
};

}  // namespace zp::bench

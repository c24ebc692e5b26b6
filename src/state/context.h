// The context that every routine of the station receives: the program-wide
// state record, the run-time variable store bound to it, and the platform
// services (run time, serial ports, printer with its print head, device
// map, saved windows, modem-status watch). There is no other mutable global state, so a test can run a whole
// station in-process, and two stations side by side.
//
// Floor: the state, under the store and tools. It owns the state record (with
// the modem settings and the working copy) and the context, and may call ui
// and sys, the run time and the platform interfaces; it never includes a
// screen or the modem.
#pragma once

#include <deque>
#include <string>

#include "platform/devices.h"
#include "platform/picture_screen.h"
#include "platform/printer.h"
#include "platform/serial.h"
#include "runtime/print_head.h"
#include "runtime/runtime.h"
#include "runtime/varstore.h"
#include "runtime/xbase/work_areas.h"
#include "state/dial_tag.h"
#include "state/state.h"
#include "sys/modem_status.h"
#include "ui/saved_windows.h"

namespace zp {

struct Context {
  Context(Runtime& run_time, SerialPorts& ports, Printer& printer, DeviceMap device_map,
          std::string program_dir)
      : rt(run_time),
        serial(ports),
        print(printer),
        devices(std::move(device_map)),
        dir(std::move(program_dir)),
        areas(&run_time.clock, &run_time.set) {
    bind_state();
  }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Runtime& rt;
  SerialPorts& serial;
  // Printed output: the destination behind it and the print position, kept
  // for the run.
  PrintHead print;
  DeviceMap devices;
  std::string dir;  // the program directory: every data file is looked up here

  State st;
  VarStore vars;
  WindowStore windows;
  ModemStatusWatch modem_watch;
  WorkAreas areas;  // the tables, one per work area A, B, ...
  // The picture kit; none on a display that cannot show pictures (and in
  // most tests).
  PictureScreen* pictures = nullptr;

  // The dial being made: named by DialAs around each call (see dial_tag.h).
  DialTag dial_tag;
  // What the last dial came to.
  DialOutcome last_dial;
  // Journal rows that could not be written yet (at most 100), oldest first:
  // written, in order, before the next row.
  std::deque<JournalRow> journal_backlog;

  // Closes every table of every work area (the close-down and the ends of
  // the screens that open tables).
  void close_tables();

 private:
  // Binds the state members that are reached by name (settings file,
  // names built at run time) into the variable store.
  void bind_state();
};

// Names the dials made while it lives; the name that stood before comes back
// at its end.
class DialAs {
 public:
  DialAs(Context& ctx, DialTag tag) : ctx_(ctx), saved_(std::move(ctx.dial_tag)) {
    ctx_.dial_tag = std::move(tag);
  }
  ~DialAs() { ctx_.dial_tag = std::move(saved_); }
  DialAs(const DialAs&) = delete;
  DialAs& operator=(const DialAs&) = delete;

 private:
  Context& ctx_;
  DialTag saved_;
};

}  // namespace zp

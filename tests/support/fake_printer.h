// A printer that records: every destination set, every byte written, and
// the bytes of each ended job. The status byte (and a reason) is what the
// test gives; a write can be made to fail.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace zp::test {

class FakePrinter : public Printer {
 public:
  bool set_destination(const PrintTarget& target, std::string& error) override {
    std::string ignored;
    end_job(ignored);
    target_ = target;
    destinations.push_back(target);
    if (!refuse_destination.empty()) error = refuse_destination;
    return refuse_destination.empty();
  }
  const PrintTarget& destination() const override { return target_; }
  PrintReadiness readiness() override {
    ++readiness_checks;
    return {status, reason};
  }
  bool write(std::string_view b, std::string& error) override {
    if (on_write) on_write();
    if (!write_error.empty()) {
      error = write_error;
      return false;
    }
    bytes.append(b);
    job.append(b);
    job_open = true;
    return true;
  }
  bool end_job(std::string&) override {
    if (job_open) jobs.push_back(job);
    job.clear();
    job_open = false;
    return true;
  }

  std::uint8_t status = kPrinterReady;
  std::string reason;
  std::string write_error;         // when set, every write fails with it
  std::string refuse_destination;  // when set, set_destination fails with it
  std::string bytes;               // everything written
  std::string job;                 // the job being written
  bool job_open = false;
  std::vector<std::string> jobs;   // the ended jobs
  std::vector<PrintTarget> destinations;
  int readiness_checks = 0;
  std::function<void()> on_write;  // called at every write, before it

 private:
  PrintTarget target_;
};

}  // namespace zp::test

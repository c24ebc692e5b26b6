// The part the print back ends share: the bytes of a job gathered as they
// are written and handed on whole when the job ends.
#pragma once

#include <string>
#include <string_view>

#include "platform/print/print_backends.h"
#include "platform/print/print_result.h"

namespace zp {

class GatheringBackend : public PrintBackend {
 public:
  bool write(std::string_view bytes, std::string&) override {
    job_.append(bytes);
    return true;
  }
  bool end_job(std::string& error) override {
    if (job_.empty()) return true;
    const PrintResult sent = hand_on(job_);
    job_.clear();
    if (!sent) error = sent.message;
    return sent.ok;
  }

 protected:
  virtual PrintResult hand_on(std::string_view job) = 0;

 private:
  std::string job_;
};

}  // namespace zp

// CUPS through libcups: one connection per question or job, a time limit on
// each, and no password prompt (libcups would otherwise ask on the terminal).

#include "platform/print/cups_print.h"

#include <cups/cups.h>
#include <cups/ipp.h>

#include <algorithm>
#include <string>

#include "platform/print/pdf_document.h"

namespace zp {

namespace {

// A job passes a name check, becomes bytes (a PDF or the caller's own) and goes out on a fresh
// connection in a fixed order: create the job, start its document, write it in chunks, finish it.
// A failure once the job exists also cancels it, so no half-sent job stays in the queue. A status
// question is a single IPP request whose answer, or lack of one, is reduced to one QueueState.
// Both paths depend on the last error that libcups keeps for the calling thread.
constexpr int kConnectMs = 5000;
constexpr double kStatusSeconds = 10;
constexpr double kJobSeconds = 120;
constexpr std::size_t kMaxQueueName = 127;
constexpr std::size_t kChunk = 64 * 1024;

// A null password makes libcups give up on authentication, so the request fails instead of waiting
// for input.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// One connection to the print server; not connected when it does not answer.
class Connection {
 public:
  explicit Connection(double seconds) {
    // libcups keeps this callback per thread, so it is set for each connection, on whichever
    // thread makes it, and before anything could ask for a password.
    cupsSetPasswordCB2(no_password, nullptr);
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs,
                         nullptr);
    // This limit is in seconds, the connect limit above in milliseconds. It bounds each wait on
    // the socket, not the whole exchange, and with no callback to extend it a wait that runs out
    // is an error.
    if (http_) httpSetTimeout(http_, seconds, nullptr, nullptr);
  }
  ~Connection() {
    if (http_) httpClose(http_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* get() const { return http_; }

 private:
  http_t* http_ = nullptr;
};

std::string printer_uri(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  // The coding flag percent-encodes what a URI cannot carry, so a "%" in a queue name becomes
  // "%25". The host is only part of the printer's name here; the request itself travels on the
  // open connection.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  return uri;
}

QueueState state_of_answer(ipp_t* answer) {
  // Without an answer the status comes from the thread's last error, so this has to run right
  // after the request, before another libcups call changes it.
  const ipp_status_t status = answer ? ippGetStatusCode(answer) : cupsLastError();
  // The order of these tests matters, because the codes are ranges: client errors start at 0x0400,
  // server errors at 0x0500. "Not found" (0x0406) is picked out first, even when there is no
  // answer; then a missing answer or a code from 0x0500 up means unreachable; what is left from
  // 0x0400 up counts as no such queue.
  if (status == IPP_STATUS_ERROR_NOT_FOUND) return QueueState::kQueueNotFound;
  if (!answer || status >= IPP_STATUS_ERROR_INTERNAL) return QueueState::kServerUnreachable;
  if (status >= IPP_STATUS_ERROR_BAD_REQUEST) return QueueState::kQueueNotFound;
  ipp_attribute_t* state = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
  // Stopped is tested before not accepting, so a queue that is both is reported as stopped. An
  // attribute the server leaves out counts as no obstacle.
  if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) return QueueState::kQueueStopped;
  ipp_attribute_t* accepting = ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (accepting && !ippGetBoolean(accepting, 0)) return QueueState::kNotAcceptingJobs;
  return QueueState::kReady;
}

std::string server_reason() {
  const char* why = cupsLastErrorString();
  return why && *why ? why : "no reason given";
}

PrintResult refused(http_t* http, const std::string& queue, int job) {
  // The reason is copied before the cancel request, which would overwrite the last error.
  const std::string why = server_reason();
  // Zero means that no job was created. It must not reach the cancel call, where job 0 stands for
  // the queue's current job, possibly someone else's.
  if (job) cupsCancelJob2(http, queue.c_str(), job, 0);
  return PrintResult::failure("The print server did not take the job for " + queue + ": " + why);
}

PrintResult send(const std::string& queue, std::string_view document, const char* format,
                 const std::string& title) {
  Connection connection(kJobSeconds);
  http_t* http = connection.get();
  if (!http) return PrintResult::failure(std::string(queue_state_text(QueueState::kServerUnreachable)));
  const int job = cupsCreateJob(http, queue.c_str(), title.c_str(), 0, nullptr);
  if (!job) return refused(http, queue, 0);
  // The final 1 marks this as the job's last document, so the server need not wait for more.
  // "Continue" is its consent to receive the data.
  if (cupsStartDocument(http, queue.c_str(), job, title.c_str(), format, 1) != HTTP_STATUS_CONTINUE)
    return refused(http, queue, job);
  // A document of 150000 bytes goes as 65536, 65536 and 18928 bytes.
  for (std::size_t at = 0; at < document.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, document.size() - at);
    if (cupsWriteRequestData(http, document.data() + at, n) != HTTP_STATUS_CONTINUE) {
      // The open request has to be ended before the same connection can carry the cancel.
      cupsFinishDocument(http, queue.c_str());
      return refused(http, queue, job);
    }
  }
  // The server gives its verdict on the whole document only here; accepted chunks alone do not
  // mean an accepted job.
  if (cupsFinishDocument(http, queue.c_str()) != IPP_STATUS_OK) return refused(http, queue, job);
  return PrintResult::success();
}

}  // namespace

std::string_view queue_state_text(QueueState state) {
  switch (state) {
    case QueueState::kReady:
      return "";
    case QueueState::kServerUnreachable:
      return "Print server not reachable";
    case QueueState::kQueueNotFound:
      return "Printer queue not found";
    case QueueState::kQueueStopped:
      return "Printer queue stopped";
    case QueueState::kNotAcceptingJobs:
      return "Printer queue not accepting jobs";
  }
  return "";
}

bool valid_queue_name(std::string_view queue) {
  if (queue.empty() || queue.size() > kMaxQueueName) return false;
  return std::none_of(queue.begin(), queue.end(), [](char c) {
    // As a signed char, a byte from 0x80 up would be negative and count as a control character;
    // unsigned, the bytes of a UTF-8 name pass.
    const auto b = static_cast<unsigned char>(c);
    return b <= ' ' || b == 0x7F || c == '/' || c == '\\' || c == '#' || c == '@' || c == '\'' ||
           c == '"';
  });
}

QueueState cups_status(const std::string& queue) {
  if (!valid_queue_name(queue)) return QueueState::kQueueNotFound;
  Connection connection(kStatusSeconds);
  if (!connection.get()) return QueueState::kServerUnreachable;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printer_uri(queue).c_str());
  static const char* const kWanted[] = {"printer-state", "printer-is-accepting-jobs"};
  // The count 2 has to match the number of names in kWanted.
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kWanted);
  // cupsDoRequest frees the request whether or not it succeeds, so only the answer is deleted
  // below.
  ipp_t* answer = cupsDoRequest(connection.get(), request, "/");
  const QueueState state = state_of_answer(answer);
  ippDelete(answer);
  return state;
}

PrintResult cups_print(const std::string& queue, std::string_view job, CupsFormat format, Paper paper,
                       const std::string& title) {
  if (!valid_queue_name(queue)) return PrintResult::failure("The printer queue name is not valid");
  if (format == CupsFormat::kRaw) {
    if (job.empty()) return PrintResult::success();
    return send(queue, job, CUPS_FORMAT_RAW, title);
  }
  PdfDocument document(paper);
  document.add_job(job);
  // Rendering a document without characters gives one blank page, so this test is what keeps an
  // empty sheet from being printed. It costs a separate layout pass over the job.
  if (document.page_count() == 0) return PrintResult::success();
  std::string pdf;
  if (PrintResult r = document.render(pdf); !r) return r;
  return send(queue, pdf, CUPS_FORMAT_PDF, title);
}

}  // namespace zp

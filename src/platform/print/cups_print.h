// Printing through a CUPS print server with libcups: no shell and no lp
// process. The server is the one libcups finds (CUPS_SERVER, the client
// configuration, else the local scheduler). A queue is named as CUPS names
// it; a name with a blank, "/", "\", "#", "@", a quote or a control
// character, or longer than 127 bytes, names no queue.
//
// A job goes as one IPP job with one document: a PDF made of the job's
// bytes by the page model and the PDF writer (the job starts at the top of a
// new sheet), or, for text printers on raw queues, the bytes as they are.
// The server is never asked for a password: a server that wants one refuses
// the job, and the message says so.
#pragma once

#include <string>
#include <string_view>

#include "platform/print/paper.h"
#include "platform/print/print_result.h"

namespace zp {

enum class QueueState {
  kReady,             // the server answers, the queue exists, is not stopped and accepts jobs
  kServerUnreachable,
  kQueueNotFound,
  kQueueStopped,
  kNotAcceptingJobs,
};

// What the operator is told about a queue that is not ready; empty when it is.
std::string_view queue_state_text(QueueState state);

// Whether the queue would print a job now, asked of the server by the
// printer's IPP attributes (printer-state, printer-is-accepting-jobs).
QueueState cups_status(const std::string& queue);

enum class CupsFormat { kPdf, kRaw };

// Prints the job's bytes to the queue; `title` names the job in the queue.
// A job that prints nothing (no character on any page as PDF, no byte as
// raw) is not sent. Fails with the server's reason when the job is refused.
PrintResult cups_print(const std::string& queue, std::string_view job, CupsFormat format, Paper paper,
                       const std::string& title);

// Whether the name can name a CUPS queue.
bool valid_queue_name(std::string_view queue);

}  // namespace zp

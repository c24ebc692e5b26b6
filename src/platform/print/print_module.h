// What the program and a print module agree on. The print back ends (the PDF
// file through cairo and FreeType, CUPS queues through libcups) are shared
// objects of their own, loaded when a print job first needs one, so the
// program starts without the printing libraries. Each module gives one
// entry point, built from the same sources as the program.
#pragma once

#include <string>

#include "platform/print/pdf_run_files.h"
#include "platform/printer.h"

namespace zp {

class PrintBackend;

// The back end of the target, or null with the reason in `error`.
using PrintModuleEntry = PrintBackend* (*)(const PrintTarget& target, PdfRunFiles& run,
                                            std::string& error);

// The entry point's symbol in every module.
inline constexpr const char* kPrintModuleEntry = "zulpager_print_backend";

// The modules' file names, found by the module loader (platform/modules.h).
inline constexpr const char* kPdfModule = "zulpager-pdf.so";
inline constexpr const char* kCupsModule = "zulpager-cups.so";

}  // namespace zp

// Defined by each module.
extern "C" zp::PrintBackend* zulpager_print_backend(const zp::PrintTarget& target, zp::PdfRunFiles& run,
                                                    std::string& error);

// The modules' loader: what the operator is told when a module or a
// library it needs cannot be loaded.
#include <gtest/gtest.h>

#include "platform/modules.h"
#include "platform/print/print_backends.h"

namespace zp {
namespace {

TEST(PrintModules, AFailedLoadNamesThePackageOfTheMissingLibrary) {
  struct Case {
    const char* purpose;
    const char* main_package;
    const char* loader_error;
    const char* told;
  } cases[] = {
      {"Printing to PDF", "libcairo2", "libcairo.so.2: cannot open shared object file: No such file or directory",
       "Printing to PDF needs libcairo2: libcairo.so.2: cannot open shared object file: No such file or directory"},
      {"Printing to PDF", "libcairo2", "libfreetype.so.6: cannot open shared object file",
       "Printing to PDF needs libfreetype6: libfreetype.so.6: cannot open shared object file"},
      {"Printing through CUPS", "libcups2", "libcups.so.2: cannot open shared object file",
       "Printing through CUPS needs libcups2: libcups.so.2: cannot open shared object file"},
      // The CUPS module makes PDF documents too: a missing cairo is named as such.
      {"Printing through CUPS", "libcups2", "libcairo.so.2: cannot open shared object file",
       "Printing through CUPS needs libcairo2: libcairo.so.2: cannot open shared object file"},
      // The first library the reason names is the one missing.
      {"Printing to PDF", "libcairo2", "libfontconfig.so.1: needed by /usr/lib/libcairo.so.2",
       "Printing to PDF needs libfontconfig1: libfontconfig.so.1: needed by /usr/lib/libcairo.so.2"},
      // A library of no known package: the one the module stands on.
      {"Printing to PDF", "libcairo2", "libpixman-1.so.0: cannot open shared object file",
       "Printing to PDF needs libcairo2: libpixman-1.so.0: cannot open shared object file"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(module_failure(c.purpose, c.main_package, c.loader_error), c.told) << c.loader_error;
}

TEST(PrintModules, EveryPrintDestinationHasItsModuleAndOthersHaveNone) {
  PdfRunFiles run;
  std::string error;
  for (PrintKind kind : {PrintKind::Cups, PrintKind::CupsRaw}) {
    error.clear();
    EXPECT_NE(make_print_backend({kind, "zq"}, run, error), nullptr) << error;
  }
  error.clear();
  EXPECT_NE(make_print_backend({PrintKind::Pdf, "/nonexistent/out.pdf"}, run, error), nullptr) << error;
  error.clear();
  EXPECT_EQ(make_print_backend({PrintKind::File, "/tmp/x"}, run, error), nullptr);
  EXPECT_EQ(error, "no print back end for this destination");
}

}  // namespace
}  // namespace zp

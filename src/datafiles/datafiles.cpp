// The data files' stand-in: this release has no Data Files menu yet, so
// the main menu's entry returns at once.
#include "datafiles/datafiles.h"

namespace zp {

bool DATAFILES(Context&) { return true; }

}  // namespace zp

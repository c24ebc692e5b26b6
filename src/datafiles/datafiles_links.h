// What the other rooms use of the data files: the reading of delimited
// lines and imported values, and the file names an operator types.
#pragma once

#include "datafiles/delimited_text.h"
#include "datafiles/file_names.h"

#include "datafiles/record_sink.h"

namespace zp {

DbStatus RecordSink::add(std::string_view image) { return target_.append_image(image); }

DbStatus RecordSink::finish() { return target_.commit(); }

}  // namespace zp

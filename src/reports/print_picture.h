// Values printed through a picture, position by position: "!" takes the
// next stored character in upper case, "#" the next stored character as it
// is, and every other picture character stands in its own place. So a
// blank phone number prints through "(###) ###-####" as "(   )    -    ".
#pragma once

#include <string>
#include <string_view>

namespace zp {

std::string print_picture(std::string_view value, std::string_view picture);

}  // namespace zp

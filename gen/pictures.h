// The two pictures of the program directory, drawn from code: the logo
// ZULPAGER.DGP (the product name in large letters beside a drawn pager) and
// the delete picture DELPAGE.DGP (asks in large letters whether to delete the
// person; Y confirms). Both are 640 x 350 pictures in the 16 colours of the
// PC's colour modes.
#pragma once

#include "platform/picture/image.h"

namespace zp::gen {

inline constexpr int kPictureWidth = 640;
inline constexpr int kPictureHeight = 350;

IndexedImage logo_picture();
IndexedImage delete_picture();

}  // namespace zp::gen

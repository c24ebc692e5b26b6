/*
 * Strips the attention prefix before comparing, so "+++~~~ATM0" and "M0" both count as a silenced
 * speaker.
 */
#include "modem/setting_codes.h"

namespace zp {

std::string_view setting_code(std::string_view stored) {
  if (stored.substr(0, kAttentionPrefix.size()) == kAttentionPrefix)
    stored.remove_prefix(kAttentionPrefix.size());
  return stored;
}

bool speaker_silenced(std::string_view movolume) {
  return setting_code(movolume).substr(0, 2) == "M0";
}

}  // namespace zp

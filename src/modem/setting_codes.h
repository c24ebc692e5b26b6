// The modem's setting codes as the settings file holds them: the rebuilt
// defaults carry the attention prefix "+++~~~AT" ("+++~~~ATM1L2"), the setup
// screen stores the bare code ("M1L2"). Whatever reads a code (a highlight,
// the PC-speaker switch) reads it through here, so both forms mean the same.
#pragma once

#include <string_view>

namespace zp {

inline constexpr std::string_view kAttentionPrefix = "+++~~~AT";

// The code without the prefix, when it has one.
std::string_view setting_code(std::string_view stored);

// True when the speaker setting MOVOLUME silences the modem ("M0"), which
// also silences the service's PC-speaker signals.
bool speaker_silenced(std::string_view movolume);

}  // namespace zp

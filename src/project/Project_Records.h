#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The records that the text project shows as fields and code although the game data
// keeps them as bytes. Decoding succeeds only when encoding the result gives back the
// very same bytes, so a record written in an unusual way (a bool stored as 2, bytes
// after the last field) is kept as bytes instead of being quietly changed.

struct RTriggerRecord {
    std::string name;
    std::string condition;
    int32_t moment = 1;  // 0 with the normal step, 1 with the begin step, 2 with the end step
    std::string constant_name;
};

bool DecodeTriggerRecord(const std::vector<uint8_t>& bytes, RTriggerRecord& out);
std::vector<uint8_t> EncodeTriggerRecord(const RTriggerRecord& trigger);

// The record of a script slot after its name: version 800 and the code text.
bool DecodeScriptRecord(const std::vector<uint8_t>& bytes, std::string& code);
std::vector<uint8_t> EncodeScriptRecord(std::string_view code);

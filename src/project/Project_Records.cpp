/*
 * Turns trigger records and script-slot records into fields and back. Each encoder writes a
 * version integer and then its fields in a fixed order. Each decoder reads them in the same order
 * and refuses another version or a stream error. It then re-encodes what it read and returns false
 * on any byte difference.
 */
#include "project/Project_Records.h"

#include "common/Support_Stream.h"

namespace {

constexpr int32_t kTriggerVersion = 800;
constexpr int32_t kScriptVersion = 800;

}  // namespace

std::vector<uint8_t> EncodeTriggerRecord(const RTriggerRecord& trigger)
{
    CStream s;
    s.WriteInteger(kTriggerVersion);
    s.WriteString(trigger.name);
    s.WriteString(trigger.condition);
    s.WriteInteger(trigger.moment);
    s.WriteString(trigger.constant_name);
    return s.Bytes();
}

bool DecodeTriggerRecord(const std::vector<uint8_t>& bytes, RTriggerRecord& out)
{
    CStream s(bytes);
    try {
        if (s.ReadInteger() != kTriggerVersion) return false;
        out.name = s.ReadString();
        out.condition = s.ReadString();
        out.moment = s.ReadInteger();
        out.constant_name = s.ReadString();
    } catch (const EStreamError&) {
        return false;
    }
    // This also fails when bytes follow the last field, because the re-encoding would be shorter;
    // out is already filled by then.
    return EncodeTriggerRecord(out) == bytes;
}

std::vector<uint8_t> EncodeScriptRecord(std::string_view code)
{
    CStream s;
    s.WriteInteger(kScriptVersion);
    s.WriteString(code);
    return s.Bytes();
}

bool DecodeScriptRecord(const std::vector<uint8_t>& bytes, std::string& code)
{
    CStream s(bytes);
    try {
        if (s.ReadInteger() != kScriptVersion) return false;
        code = s.ReadString();
    } catch (const EStreamError&) {
        return false;
    }
    return EncodeScriptRecord(code) == bytes;
}

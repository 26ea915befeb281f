#include "io/Dialog_Info.h"

#include "io/Dialog_Answers.h"
#include "io/Support_Rtf.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"

RInfoSettings g_InfoSettings;

namespace {

// How much of the text a scripted run prints: enough to tell texts apart.
constexpr size_t kPrintedCharacters = 200;

}  // namespace

void SetGameInformation(const RInfoSettings& settings)
{
    g_InfoSettings = settings;
}

void ShowGameInformation()
{
    std::string plain = RtfPlainText(ReadRtf(g_InfoSettings.text));
    if (ScriptedDialogs()) {
        if (plain.size() > kPrintedCharacters) plain = plain.substr(0, kPrintedCharacters) + "...";
        PrintDialogLine("info", g_InfoSettings.caption + ": " + plain, "closed");
        return;
    }
    // The plain form until the information window draws rich text itself.
    ShowButtonsWindow(g_InfoSettings.caption, plain, {"", "OK", ""});
}

bool LoadGameInformation(const std::string& path)
{
    const std::string native = NativePath(path);
    if (!FileExists(native)) return false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(native, bytes)) return false;
    g_InfoSettings.text.assign(bytes.begin(), bytes.end());
    return true;
}

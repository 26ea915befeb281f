/*
 * Loads a game file and prints a plain-text listing of what it holds: identity, settings,
 * extension packages, triggers, constants, each resource section slot by slot, included files,
 * game information and room order. CommandInfo checks its single argument and refuses folders
 * before loading; PrintGame then walks the loaded CGameData in a fixed section order through the
 * small printers here. Names and values from the file go through Printable, so control bytes
 * appear as escapes. Sound and trigger records are parsed on the spot, and a stream error becomes
 * an "unreadable" note for that entry instead of ending the listing.
 */
#include "runner/Runner_Info.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/Support_Stream.h"
#include "runner/Game_File.h"
#include "runner/Runner_Command.h"
#include "sound/Sound_Class.h"

namespace {

const char* YesNo(bool b)
{
    return b ? "yes" : "no";
}

// Formats the 16 bytes as uppercase hex in braces, with dashes before bytes 4, 6, 8 and 10, which
// gives groups of 8, 4, 4, 4 and 12 digits; hex holds two digits and the terminator.
std::string Guid(const std::array<uint8_t, 16>& g)
{
    std::string out;
    char hex[3];
    for (size_t k = 0; k < g.size(); ++k) {
        if (k == 4 || k == 6 || k == 8 || k == 10) out += '-';
        std::snprintf(hex, sizeof hex, "%02X", g[k]);
        out += hex;
    }
    return "{" + out + "}";
}

// Names and values come from the file; control characters would garble the listing.
std::string Printable(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        // Bytes below 32 and byte 127 become a \x escape, a tab for instance becomes \x09; esc
        // fits the backslash, the x, two digits and the terminator. Bytes from 128 up pass through
        // unchanged.
        if (c < 32 || c == 127) {
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string Picture(const RStoredImage& image)
{
    // An empty stored image prints as "none", otherwise its byte count.
    return image ? std::to_string(image->size()) + " bytes" : "none";
}

void PrintSettings(const RGameSettings& s)
{
    std::printf("settings:\n");
    // %06X pads the colour to at least six hex digits; it does not cut a larger value.
    std::printf(
        "  window: fullscreen %s, interpolate %s, no border %s, show cursor %s, scaling %d, sizeable %s,"
        " stay on top %s, colour 0x%06X, no buttons %s\n",
        YesNo(s.start_fullscreen), YesNo(s.interpolate), YesNo(s.no_border), YesNo(s.show_cursor), s.scaling,
        YesNo(s.sizeable), YesNo(s.stay_on_top), unsigned(s.window_colour), YesNo(s.no_buttons));
    std::printf(
        "  display: set resolution %s, colour depth %d, resolution %d, frequency %d, vsync %s,"
        " no screen saver %s\n",
        YesNo(s.set_resolution), s.colour_depth, s.resolution, s.frequency, YesNo(s.vsync),
        YesNo(s.no_screen_saver));
    std::printf("  keys: F4 %s, F1 %s, Esc %s, F5/F6 %s, F9 %s, close as Esc %s\n", YesNo(s.key_f4),
                YesNo(s.key_f1), YesNo(s.key_escape), YesNo(s.key_f5_f6), YesNo(s.key_f9),
                YesNo(s.close_as_escape));
    std::printf("  run: priority %d, freeze when inactive %s\n", s.priority, YesNo(s.freeze_inactive));
    std::printf(
        "  loading: progress bar %s (back %s, front %s, scaled %s), image %s, transparent %s, alpha %d\n",
        YesNo(s.show_progress_bar), Picture(s.progress_back_image).c_str(),
        Picture(s.progress_front_image).c_str(), YesNo(s.scale_progress_bar), Picture(s.load_image).c_str(),
        YesNo(s.load_transparent), s.load_alpha);
    std::printf("  errors: display %s, write %s, abort %s, uninitialised as zero %s\n",
                YesNo(s.display_errors), YesNo(s.write_errors), YesNo(s.abort_on_error),
                YesNo(s.uninitialised_as_zero));
}

void PrintSection(const char* title, const RResourceSection& section)
{
    // The count includes empty slots, and each line shows the slot's index, so the listed position
    // matches the resource's index.
    std::printf("%s: %zu\n", title, section.slots.size());
    for (size_t k = 0; k < section.slots.size(); ++k) {
        const RResourceSlot& slot = section.slots[k];
        if (slot.exists)
            std::printf("  %zu %s\n", k, Printable(slot.name).c_str());
        else
            std::printf("  %zu (empty)\n", k);
    }
}

// Sounds with what they are: kind, file type, size, preload and effects.
void PrintSounds(const RResourceSection& section)
{
    static const char* const kKinds[] = {"normal", "background music", "3D", "multimedia"};
    std::printf("sounds: %zu\n", section.slots.size());
    for (size_t k = 0; k < section.slots.size(); ++k) {
        const RResourceSlot& slot = section.slots[k];
        if (!slot.exists) {
            std::printf("  %zu (empty)\n", k);
            continue;
        }
        // Each slot is parsed into a fresh CSound; a stream error from a short or damaged record
        // is caught, so the listing goes on with the next slot.
        CSound sound;
        bool read = false;
        try {
            CStream record(slot.record);
            read = sound.ReadRecord(record);
        } catch (const EStreamError&) {
        }
        if (!read) {
            std::printf("  %zu %s: unreadable record\n", k, Printable(slot.name).c_str());
            continue;
        }
        // Kinds outside 0 to 3 print as "none" rather than indexing past kKinds.
        const char* kind = sound.kind >= 0 && sound.kind <= 3 ? kKinds[sound.kind] : "none";
        // An empty file type prints nothing followed by "(no type)". The temporary size string
        // lives until the end of this statement, so its c_str() stays valid for the printf.
        std::printf("  %zu %s: %s, %s%s, %s, preload %s, effects %d, volume %g, pan %g\n", k,
                    Printable(slot.name).c_str(), kind, Printable(sound.file_type).c_str(),
                    sound.file_type.empty() ? "(no type)" : "",
                    sound.has_data ? (std::to_string(sound.data.size()) + " bytes").c_str() : "no data",
                    YesNo(sound.preload), sound.effects, sound.volume, sound.pan);
    }
}

// A trigger record names itself: version, then the name.
std::string TriggerName(const RTriggerSlot& slot)
{
    try {
        CStream record(slot.record);
        // The leading version integer is read and dropped; only the name after it is shown.
        record.ReadInteger();
        return Printable(record.ReadString());
    } catch (const EStreamError&) {
        return "(unreadable)";
    }
}

const char* FileKind(int32_t kind)
{
    // Kinds 1 to 4 have names; anything else, including 0, prints as "unknown kind".
    switch (kind) {
        case 1:
            return "DLL";
        case 2:
            return "source";
        case 3:
            return "action library";
        case 4:
            return "other";
        default:
            return "unknown kind";
    }
}

void PrintGame(const std::string& path, const CGameData& d)
{
    std::printf("game file: %s\n", path.c_str());
    std::printf("game id: %d\n", d.game_id);
    std::printf("guid: %s\n", Guid(d.guid).c_str());
    std::printf("debug mode: %s\n", YesNo(d.debug_mode));
    PrintSettings(d.settings);

    std::printf("extension packages: %zu\n", d.extension_packages.size());
    for (const RExtensionPackage& p : d.extension_packages) {
        std::printf("  %s (folder %s, %zu files)\n", Printable(p.name).c_str(), Printable(p.folder).c_str(),
                    p.files.size());
        for (const RExtensionFile& f : p.files)
            std::printf("    %s: %s, %zu functions, %zu constants\n", Printable(f.file_name).c_str(),
                        FileKind(f.kind), f.functions.size(), f.constants.size());
    }
    std::printf("triggers: %zu\n", d.triggers.size());
    // Trigger slots may be empty; those print as "(empty)" with their index, like resource slots.
    for (size_t k = 0; k < d.triggers.size(); ++k) {
        if (d.triggers[k].exists)
            std::printf("  %zu %s\n", k, TriggerName(d.triggers[k]).c_str());
        else
            std::printf("  %zu (empty)\n", k);
    }
    std::printf("constants: %zu\n", d.constants.size());
    for (const RConstantText& c : d.constants)
        std::printf("  %s = %s\n", Printable(c.name).c_str(), Printable(c.value).c_str());

    PrintSounds(d.sounds);
    PrintSection("sprites", d.sprites);
    PrintSection("backgrounds", d.backgrounds);
    PrintSection("paths", d.paths);
    PrintSection("scripts", d.scripts);
    PrintSection("fonts", d.fonts);
    PrintSection("time lines", d.time_lines);
    PrintSection("objects", d.objects);
    PrintSection("rooms", d.rooms);
    std::printf("last instance id: %d, last tile id: %d\n", d.last_instance_id, d.last_tile_id);

    std::printf("included files: %zu\n", d.included_files.size());
    for (const RIncludedFile& f : d.included_files)
        std::printf("  %s (%s, export mode %d)\n", Printable(f.file_name).c_str(),
                    f.has_data && f.stored ? (std::to_string(f.contents.size()) + " bytes stored").c_str()
                                           : "not stored",
                    f.export_mode);
    std::printf("game information: \"%s\", %zu bytes of text\n",
                Printable(d.game_information.caption).c_str(), d.game_information.text.size());
    std::printf("library init code: %zu pieces\n", d.library_init_code.size());
    std::printf("room order:");
    // An empty room order leaves the line as the bare label.
    for (int32_t room : d.room_order) std::printf(" %d", room);
    std::printf("\n");
}

}  // namespace

int CommandInfo(const std::vector<std::string>& args)
{
    // Exactly one argument, not empty and not starting with '-', so an option is never taken for a
    // game path.
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
        return CommandError("usage: orvana info GAME");
    std::error_code ec;
    // The error_code overload does not throw; a missing path is simply not a directory, so it
    // falls through and is left to LoadGameFile.
    if (std::filesystem::is_directory(args[0], ec))
        return CommandError(args[0] + ": is a folder, not a game file (for a project folder: `orvana check " +
                            args[0] + "`, or `orvana pack " + args[0] +
                            " -o GAME` and then `orvana info GAME`)");
    CGameData data;
    std::vector<std::string> errors;
    if (!LoadGameFile(args[0], EGameImage::Named, data, errors)) {
        // All load errors go on one line after the path, separated by spaces, for example "g.exe:
        // e1 e2".
        std::string message = args[0] + ":";
        for (const std::string& e : errors) message += " " + e;
        return CommandError(message);
    }
    PrintGame(args[0], data);
    return 0;
}

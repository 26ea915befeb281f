/*
 * Reads and writes the game's settings section as a version number followed by one compressed
 * block of fields. ReadSettings and WriteSettings share VisitSettings, which walks the fields in
 * storage order and hands each one to a reader or writer functor; overload resolution picks the
 * stream call for bool, int32 or picture. The two progress-bar pictures are visited only when
 * show_progress_bar is set, so the stored layout depends on that flag.
 */
#include "common/Game_Settings.h"

RGameSettings g_Settings;

namespace {

// Written before the compressed block; ReadSettings returns false for any other value without
// reading further.
constexpr int32_t kSettingsVersion = 800;

// One field list for both directions, so reading and writing cannot drift apart.
// `Io` is called with (bool&) or (int32_t&) for plain fields, and with
// (RStoredImage&) for pictures; the two bar pictures exist only with the bar.
template <typename TSettings, typename Io>
void VisitSettings(TSettings& s, Io&& io)
{
    io(s.start_fullscreen), io(s.interpolate), io(s.no_border), io(s.show_cursor);
    io(s.scaling);
    io(s.sizeable), io(s.stay_on_top);
    io(s.window_colour);
    io(s.set_resolution);
    io(s.colour_depth), io(s.resolution), io(s.frequency);
    io(s.no_buttons);
    io(s.vsync), io(s.no_screen_saver), io(s.key_f4), io(s.key_f1), io(s.key_escape), io(s.key_f5_f6);
    io(s.key_f9), io(s.close_as_escape);
    io(s.priority);
    io(s.freeze_inactive);
    io(s.show_progress_bar);
    // On reading, show_progress_bar has just been filled from the stream, so the stored flag
    // decides whether the pictures follow; when it is false they keep their default values.
    if (s.show_progress_bar) io(s.progress_back_image), io(s.progress_front_image);
    io(s.load_image);
    io(s.load_transparent);
    io(s.load_alpha);
    io(s.scale_progress_bar), io(s.display_errors), io(s.write_errors), io(s.abort_on_error);
    io(s.uninitialised_as_zero);
}

struct RSettingsReader {
    CStream& in;
    void operator()(bool& v) { v = in.ReadBoolean(); }
    void operator()(int32_t& v) { v = in.ReadInteger(); }
    void operator()(RStoredImage& v) { v = in.ReadBitmap(); }
};

struct RSettingsWriter {
    CStream& out;
    void operator()(const bool& v) { out.WriteBoolean(v); }
    void operator()(const int32_t& v) { out.WriteInteger(v); }
    void operator()(const RStoredImage& v) { out.WriteBitmap(v); }
};

}  // namespace

bool ReadSettings(CStream& stream, RGameSettings& settings)
{
    // Reset first, so a false return or skipped bar pictures leave the default values.
    settings = RGameSettings();
    if (stream.ReadInteger() != kSettingsVersion) return false;
    // The fields come from the inflated block that ReadCompressed returns, not from the outer
    // stream.
    std::unique_ptr<CStream> block = stream.ReadCompressed();
    VisitSettings(settings, RSettingsReader{*block});
    return true;
}

void WriteSettings(CStream& stream, const RGameSettings& settings)
{
    // Fields go into a separate stream first, so the whole block can be compressed and written
    // after the version.
    CStream block;
    VisitSettings(settings, RSettingsWriter{block});
    stream.WriteInteger(kSettingsVersion);
    stream.WriteCompressed(block);
}

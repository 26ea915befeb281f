// Sprites, backgrounds, sounds, fonts, paths and scripts of the split layout.

#include <algorithm>
#include <cmath>
#include <sstream>

#include "common/Support_Stream.h"
#include "graphics/BM32_Bitmap.h"
#include "project/Import_Context.h"
#include "project/Project_Sound.h"
#include "project/Project_Sprite.h"
#include "project/Project_Text.h"

namespace {

// A bool is spelled as a TOML boolean.
std::string B(bool v)
{
    return v ? "true" : "false";
}

// A number that reads back as the same double.
std::string Real(double v)
{
    // Seventeen significant digits round-trip any double, and the classic locale keeps the decimal
    // point a dot.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << v;
    std::string s = out.str();
    // When the output has no dot, exponent or n (as in inf and nan), ".0" is appended. So 100
    // becomes "100.0" and reads back as a float.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// The frames of a sprite: "image K.png" by K, which must run 0, 1, 2, ... without a gap.
std::vector<std::string> SpriteFrames(const CImporter& im, const std::string& folder)
{
    std::vector<std::pair<int32_t, std::string>> frames;
    for (const std::string& f : im.ListFolder(folder)) {
        int32_t k = -1;
        // "image " plus ".png" is ten characters, so the size test requires at least one digit.
        // The to_string round trip rejects "image 01.png" and "image +1.png". Other files in the
        // folder are ignored.
        if (f.rfind("image ", 0) != 0 || f.size() < 11 || f.substr(f.size() - 4) != ".png" ||
            !ParseXmlInt(f.substr(6, f.size() - 10), k) || k < 0 ||
            std::to_string(k) != f.substr(6, f.size() - 10))
            continue;
        frames.emplace_back(k, folder + "/" + f);
    }
    // Frames are sorted by K so the gap check sees them in order. For example, frames 0, 1 and 3
    // fail reporting frame 2. An empty or missing folder gives no frames and no error.
    std::sort(frames.begin(), frames.end());
    std::vector<std::string> paths;
    for (const auto& [k, path] : frames) {
        if (k != static_cast<int32_t>(paths.size()))
            throw EImportError(im.Describe(folder) + ": frame " + std::to_string(paths.size()) +
                               " (\"image " + std::to_string(paths.size()) + ".png\") is missing");
        paths.push_back(path);
    }
    return paths;
}

// A <filetype> is the extension of a file beside the XML: a dot and no folder.
bool UsableFileType(const std::string& type)
{
    // ".wav" passes, while ".", "..", "wav" and ".x/y" do not.
    return type.size() > 1 && type[0] == '.' && type.find_first_of("/\\") == std::string::npos &&
           type != "..";
}

}  // namespace

// sprite := <sprite> <origin x y/> <mask> <separate/> <shape/> <bounds alphaTolerance mode>[box]</bounds>
// </mask> ... </sprite>
void CImporter::Sprites()
{
    // Each kind writes into its own buffer, and Run joins the buffers in kind order.
    std::string& toml = toml_kinds[IK_SPRITE];
    const std::vector<std::string>& names = Names(IK_SPRITE);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const CXmlFile file(Root(), "Sprites/" + name + ".xml");
        CXmlIn in(file, file.Root(), Log());
        // The stem is taken in list order with index i, so a made-up stem depends on the sprite's
        // position in the list.
        const std::string stem = Stem(IK_SPRITE, name, i);
        std::ostringstream out;
        out << "[[sprite]]\nname = " << Q(name) << "\n";
        // The origin is written only when <origin> exists; a missing x or y inside it gives 0.
        if (pugi::xml_node origin = in.Child("origin")) {
            out << "xorigin = " << IntAttribute(in, origin, "x", 0) << "\n";
            out << "yorigin = " << IntAttribute(in, origin, "y", 0) << "\n";
        }
        CXmlIn mask(file, in.Child("mask"), Log());
        bool b = false;
        if (mask.Bool("separate", b)) out << "separate_masks = " << B(b) << "\n";
        std::string text;
        if (mask.Text("shape", text)) {
            // The shape is mapped from the layout's upper-case word to the lower-case TOML word,
            // so RECTANGLE becomes "rectangle".
            static const std::map<std::string, const char*> shapes = {{"PRECISE", "precise"},
                                                                      {"RECTANGLE", "rectangle"},
                                                                      {"ELLIPSE", "ellipse"},
                                                                      {"DIAMOND", "diamond"}};
            if (!shapes.count(text))
                mask.Fail(mask.Node().child("shape"), "mask shape \"" + text + "\" is not known");
            out << "shape = \"" << shapes.at(text) << "\"\n";
        }
        if (pugi::xml_node bounds = mask.Child("bounds")) {
            CXmlIn box(file, bounds, Log());
            // alphaTolerance defaults to 0 when absent.
            out << "tolerance = " << IntAttribute(box, bounds, "alphaTolerance", 0) << "\n";
            const std::string mode = bounds.attribute("mode").value();
            static const std::map<std::string, const char*> modes = {
                {"AUTO", "automatic"}, {"FULL", "full"}, {"MANUAL", "manual"}};
            if (!modes.count(mode)) box.Fail(bounds, "bounding box mode \"" + mode + "\" is not known");
            out << "bbox = \"" << modes.at(mode) << "\"\n";
            int32_t v = 0;
            // Unless the mode is MANUAL, Int is never called for the sides; in MANUAL mode each
            // side is written only when present.
            for (const char* side : {"left", "right", "top", "bottom"})
                if (mode == "MANUAL" && box.Int(side, v)) out << "bbox_" << side << " = " << v << "\n";
            // The list passed to Done names the attributes of <bounds> that this code read.
            box.Done({"alphaTolerance", "mode"});
        }
        mask.Done();
        // These sprite settings are skipped rather than mapped to TOML.
        for (const char* e : {"preload", "smoothEdges", "transparent"}) in.Skip(e);
        in.Done();

        // Frames come from the Sprites/NAME.images folder, and a missing folder gives zero frames.
        const std::vector<std::string> frames = SpriteFrames(*this, "Sprites/" + name + ".images");
        out << "frames = " << frames.size() << "\n";
        // One frame becomes a single file, and several become a folder of 0.png, 1.png and so on.
        // With no frames, only "frames = 0" is written.
        if (frames.size() == 1) {
            out << "file = " << Q("sprites/" + stem + ".png") << "\n";
            AddFile("sprites/" + stem + ".png", ReadBytes(frames[0]));
        } else if (frames.size() > 1) {
            out << "folder = " << Q("sprites/" + stem) << "\n";
            for (size_t k = 0; k < frames.size(); ++k)
                AddFile("sprites/" + stem + "/" + std::to_string(k) + ".png", ReadBytes(frames[k]));
        }
        toml += out.str() + "\n";
    }
}

// background := <background> <useAsTileset/> <preload/> <smoothEdges/> <transparent/> </background>
void CImporter::Backgrounds()
{
    std::string& toml = toml_kinds[IK_BACKGROUND];
    const std::vector<std::string>& names = Names(IK_BACKGROUND);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const CXmlFile file(Root(), "Backgrounds/" + name + ".xml");
        CXmlIn in(file, file.Root(), Log());
        // Tile grid settings, if a version writes them, are the editor's only.
        for (const char* e : {"useAsTileset", "preload", "smoothEdges", "transparent", "tileWidth",
                              "tileHeight", "hOffset", "vOffset", "hSep", "vSep"})
            in.Skip(e);
        in.Done();
        // The stem is taken after the XML has been checked, in list order.
        const std::string stem = Stem(IK_BACKGROUND, name, i);
        toml += "[[background]]\nname = " + Q(name) + "\n";
        // Whether a picture file or a record is written depends only on whether the PNG exists.
        if (Exists("Backgrounds/" + name + ".png")) {
            toml += "file = " + Q("backgrounds/" + stem + ".png") + "\n\n";
            AddFile("backgrounds/" + stem + ".png", ReadBytes("Backgrounds/" + name + ".png"));
        } else {
            // No picture: the record of an empty bitmap, which no PNG can hold.
            const std::vector<uint8_t> record = EncodeBackgroundRecord(TBitmap32());
            toml += "record = " + Q("backgrounds/" + stem + ".bin") + "\n\n";
            AddFile("backgrounds/" + stem + ".bin", std::string(record.begin(), record.end()));
        }
    }
}

// sound := <sound> <filename/> <filetype/> <kind/> <pan/> <volume/> <preload/> <effects>...</effects>
// </sound>
void CImporter::Sounds()
{
    std::string& toml = toml_kinds[IK_SOUND];
    const std::vector<std::string>& names = Names(IK_SOUND);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const CXmlFile file(Root(), "Sounds/" + name + ".xml");
        CXmlIn in(file, file.Root(), Log());
        // kind defaults to NORMAL when <kind> is absent.
        std::string file_name, file_type, kind_text = "NORMAL";
        in.Text("filename", file_name);
        in.Text("filetype", file_type);
        in.Text("kind", kind_text);
        // NORMAL gives 0 and BACKGROUND gives 1. Any other text must be a number from 0 to 3, so
        // "2" gives kind 2 while "5" or "LOUD" fail.
        int32_t kind = kind_text == "NORMAL" ? 0 : kind_text == "BACKGROUND" ? 1 : -1;
        if (kind < 0 && (!ParseXmlInt(kind_text, kind) || kind < 0 || kind > 3))
            in.Fail(in.Node().child("kind"), "sound kind \"" + kind_text + "\" is not known");
        // Absent elements default to a centred pan, full volume and preloading.
        double pan = 0, volume = 1;
        bool preload = true;
        in.Real("pan", pan);
        in.Real("volume", volume);
        in.Bool("preload", preload);
        int32_t effects = 0;
        if (pugi::xml_node e = in.Child("effects")) {
            CXmlIn fx(file, e, Log());
            // Each effect takes one bit in the order listed: chorus 1, echo 2, flanger 4, gargle
            // 8, reverb 16, compressor 32 and equalizer 64. Chorus and reverb on together give 17.
            int32_t flag = 1;
            for (const char* effect :
                 {"chorus", "echo", "flanger", "gargle", "reverb", "compressor", "equalizer"}) {
                bool on = false;
                if (fx.Bool(effect, on) && on) effects |= flag;
                flag <<= 1;
            }
            fx.Done();
        }
        in.Done();
        std::string game_name, game_type;
        size_t bad = 0;
        // Both names must convert to game text, though only the check is used here; the TOML keeps
        // the UTF-8 forms.
        if (!Utf8ToGame(file_name, game_name, bad) || !Utf8ToGame(file_type, game_type, bad))
            in.Fail(in.Node(), "the file name holds a character that the game's texts cannot hold");
        // An empty <filetype> means the sound has no data and so no data file.
        const bool has_data = !file_type.empty();
        // The data file is the XML's name plus the type, so type ".wav" for boom gives
        // Sounds/boom.wav.
        const std::string data_path = "Sounds/" + name + file_type;
        // UsableFileType keeps the path inside Sounds/ before Exists is asked.
        if (has_data && (!UsableFileType(file_type) || !Exists(data_path)))
            throw EImportError(Describe(data_path) + ": missing (the sound's data, named by <filetype> in " +
                               file.Describe() + ")");
        // The fields of [[sound]]; the data keeps the name and type the game knew it by.
        const std::string stem = Stem(IK_SOUND, name, i);
        std::ostringstream out;
        out << "[[sound]]\nname = " << Q(name) << "\n";
        if (has_data) {
            out << "file = " << Q("sounds/" + stem + file_type) << "\n";
            AddFile("sounds/" + stem + file_type, ReadBytes(data_path));
        } else {
            out << "has_data = false\n";
        }
        out << "kind = " << Q(SoundKindName(kind)) << "\n";
        out << "file_type = " << Q(file_type) << "\nfile_name = " << Q(file_name) << "\n";
        // effects and preload are written only when they differ from 0 and true.
        if (effects != 0) out << "effects = " << effects << "\n";
        out << "volume = " << Real(volume) << "\npan = " << Real(pan) << "\n";
        if (!preload) out << "preload = false\n";
        toml += out.str() + "\n";
    }
}

// font := <font> <fontName/> <bold/> <italic/> <rangeMin/> <rangeMax/> <size/> </font>
// The layout has no glyphs: `pack` rasterises the font from these settings.
void CImporter::Fonts()
{
    std::string& toml = toml_kinds[IK_FONT];
    for (const std::string& name : Names(IK_FONT)) {
        const CXmlFile file(Root(), "Fonts/" + name + ".xml");
        CXmlIn in(file, file.Root(), Log());
        std::ostringstream out;
        out << "[[font]]\nname = " << Q(name) << "\n";
        std::string text;
        bool b = false;
        int32_t v = 0;
        // Each setting is written only when its element is present. fontName becomes typeface, and
        // rangeMin and rangeMax become first and last.
        if (in.Text("fontName", text)) out << "typeface = " << Q(text) << "\n";
        if (in.Int("size", v)) out << "size = " << v << "\n";
        if (in.Bool("bold", b)) out << "bold = " << B(b) << "\n";
        if (in.Bool("italic", b)) out << "italic = " << B(b) << "\n";
        if (in.Int("rangeMin", v)) out << "first = " << v << "\n";
        if (in.Int("rangeMax", v)) out << "last = " << v << "\n";
        in.Done();
        toml += out.str() + "\n";
    }
    // This replaces the default summary line; with no fonts, the default "fonts: 0 imported"
    // stays.
    if (!Names(IK_FONT).empty())
        Count(IK_FONT,
              std::to_string(Names(IK_FONT).size()) + " imported (rasterised by pack from the typeface)");
}

// path := <path> <smooth/> <closed/> <precision/> <points> { <point speed x y/> } </points> </path>
void CImporter::Paths()
{
    std::string& toml = toml_kinds[IK_PATH];
    for (const std::string& name : Names(IK_PATH)) {
        const CXmlFile file(Root(), "Paths/" + name + ".xml");
        CXmlIn in(file, file.Root(), Log());
        std::ostringstream out;
        out << "[[path]]\nname = " << Q(name) << "\n";
        bool b = false;
        int32_t v = 0;
        if (in.Bool("smooth", b)) out << "smooth = " << B(b) << "\n";
        if (in.Bool("closed", b)) out << "closed = " << B(b) << "\n";
        if (in.Int("precision", v)) out << "precision = " << v << "\n";
        // points is always written, as an empty array when there is no <points>.
        out << "points = [\n";
        if (pugi::xml_node points = in.Child("points")) {
            CXmlIn list(file, points, Log());
            for (pugi::xml_node p : points.children("point")) {
                CXmlIn point(file, p, Log());
                // Missing x and y default to 0, and a missing speed defaults to 100.
                out << "    { x = " << Real(RealAttribute(point, p, "x", 0))
                    << ", y = " << Real(RealAttribute(point, p, "y", 0))
                    << ", speed = " << Real(RealAttribute(point, p, "speed", 100)) << " },\n";
                point.Done({"x", "y", "speed"});
            }
            list.Skip("point");
            list.Done();
        }
        out << "]\n";
        // A room shown behind the path and a snap grid are the editor's.
        for (const char* e : {"backgroundRoom", "snap", "snapX", "snapY"}) in.Skip(e);
        in.Done();
        toml += out.str() + "\n";
    }
}

// A script is Scripts/NAME.gml alone.
void CImporter::Scripts()
{
    std::string& toml = toml_kinds[IK_SCRIPT];
    const std::vector<std::string>& names = Names(IK_SCRIPT);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // Stem runs before the existence check, and a missing .gml then ends the whole import with
        // an error.
        const std::string path = "scripts/" + Stem(IK_SCRIPT, name, i) + ".osc";
        const std::string gml = "Scripts/" + name + ".gml";
        if (!Exists(gml))
            throw EImportError(Describe(gml) + ": missing (listed in Scripts/_resources.list.xml)");
        // A line of 0 marks the origin as the whole .gml file.
        AddCode(path, CodeFileText(ReadBytes(gml)), gml, 0);
        // The place is keyed by the script's list position i, the same order in which its
        // [[script]] entries are written.
        AddPlace(CodePlaceKey("script", {static_cast<int64_t>(i)}), gml, 0);
        toml += "[[script]]\nname = " + Q(name) + "\nfile = " + Q(path) + "\n\n";
    }
}

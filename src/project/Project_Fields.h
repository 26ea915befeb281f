#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "graphics/Font_Class.h"
#include "project/Project_Object.h"
#include "project/Project_Room.h"
#include "project/Project_Sprite.h"
#include "runner/Game_Data.h"

// The one list of TOML keys per record, shared by the writer and the reader so the
// two can never disagree about a name. A key's default is the field's value in the
// default record (`TextDefault`), and the writer leaves out every field that has it.

template <class T>
struct RField {
    const char* key;
    std::variant<bool T::*, int32_t T::*, std::string T::*> member;
};

// The format version written as `format` at the top of game.toml.
constexpr int64_t kProjectFormat = 1;
constexpr const char* kGameToml = "game.toml";

inline const std::vector<RField<RGameSettings>>& SettingsFields()
{
    using S = RGameSettings;
    static const std::vector<RField<S>> fields = {
        {"start_fullscreen", &S::start_fullscreen},
        {"interpolate", &S::interpolate},
        {"no_border", &S::no_border},
        {"show_cursor", &S::show_cursor},
        {"scaling", &S::scaling},
        {"sizeable", &S::sizeable},
        {"stay_on_top", &S::stay_on_top},
        {"window_colour", &S::window_colour},
        {"set_resolution", &S::set_resolution},
        {"colour_depth", &S::colour_depth},
        {"resolution", &S::resolution},
        {"frequency", &S::frequency},
        {"no_buttons", &S::no_buttons},
        {"vsync", &S::vsync},
        {"no_screen_saver", &S::no_screen_saver},
        {"key_f4", &S::key_f4},
        {"key_f1", &S::key_f1},
        {"key_escape", &S::key_escape},
        {"key_f5_f6", &S::key_f5_f6},
        {"key_f9", &S::key_f9},
        {"close_as_escape", &S::close_as_escape},
        {"priority", &S::priority},
        {"freeze_inactive", &S::freeze_inactive},
        {"show_progress_bar", &S::show_progress_bar},
        {"load_transparent", &S::load_transparent},
        {"load_alpha", &S::load_alpha},
        {"scale_progress_bar", &S::scale_progress_bar},
        {"display_errors", &S::display_errors},
        {"write_errors", &S::write_errors},
        {"abort_on_error", &S::abort_on_error},
        {"uninitialised_as_zero", &S::uninitialised_as_zero},
    };
    return fields;
}

// The three pictures of the settings, each a file of its own beside game.toml.
struct RSettingsImage {
    const char* key;
    RStoredImage RGameSettings::*member;
    const char* stem;  // file name without extension, in the settings folder
};

inline const std::array<RSettingsImage, 3>& SettingsImages()
{
    static const std::array<RSettingsImage, 3> images = {{
        {"progress_back_image", &RGameSettings::progress_back_image, "progress_back"},
        {"progress_front_image", &RGameSettings::progress_front_image, "progress_front"},
        {"load_image", &RGameSettings::load_image, "load_image"},
    }};
    return images;
}

inline const std::vector<RField<RGameInformation>>& InformationFields()
{
    using I = RGameInformation;
    static const std::vector<RField<I>> fields = {
        {"background_colour", &I::background_colour},
        {"in_game_window", &I::in_game_window},
        {"caption", &I::caption},
        {"left", &I::left},
        {"top", &I::top},
        {"width", &I::width},
        {"height", &I::height},
        {"show_border", &I::show_border},
        {"sizeable", &I::sizeable},
        {"stay_on_top", &I::stay_on_top},
        {"freeze_game", &I::freeze_game},
    };
    return fields;
}

inline const std::vector<RField<RIncludedFile>>& IncludedFileFields()
{
    using F = RIncludedFile;
    static const std::vector<RField<F>> fields = {
        {"name", &F::file_name},
        {"source_path", &F::source_path},
        {"has_data", &F::has_data},
        {"stored", &F::stored},
        {"export_mode", &F::export_mode},
        {"folder", &F::folder},
        {"overwrite", &F::overwrite},
        {"free_after_export", &F::free_after_export},
        {"remove_at_end", &F::remove_at_end},
    };
    return fields;
}

// A file that an author adds to a project normally carries its contents, so the text
// defaults differ from the empty record of the game data there.
inline RIncludedFile IncludedFileTextDefault()
{
    RIncludedFile f;
    f.has_data = true;
    f.stored = true;
    return f;
}

inline const std::vector<RField<RExtensionPackage>>& PackageFields()
{
    using P = RExtensionPackage;
    static const std::vector<RField<P>> fields = {{"name", &P::name}, {"folder", &P::folder}};
    return fields;
}

inline const std::vector<RField<RExtensionFile>>& PackageFileFields()
{
    using F = RExtensionFile;
    static const std::vector<RField<F>> fields = {
        {"name", &F::file_name},
        {"kind", &F::kind},
        {"initialization", &F::init_function},
        {"finalization", &F::final_function},
    };
    return fields;
}

inline const std::vector<RField<RExtensionFunction>>& PackageFunctionFields()
{
    using F = RExtensionFunction;
    static const std::vector<RField<F>> fields = {
        {"name", &F::name}, {"external_name", &F::external_name}, {"convention", &F::convention},
        {"id", &F::id},     {"argument_count", &F::argc},         {"result_type", &F::result_type},
    };
    return fields;
}

inline const std::vector<RField<RConstantText>>& ConstantFields()
{
    using C = RConstantText;
    static const std::vector<RField<C>> fields = {{"name", &C::name}, {"value", &C::value}};
    return fields;
}

// Rooms: the resource references (`background`, `object`), the codes and the ids are
// read and written beside these lists.
inline const std::vector<RField<RRoomRecord>>& RoomFields()
{
    using R = RRoomRecord;
    static const std::vector<RField<R>> fields = {
        {"caption", &R::caption},         {"width", &R::width},
        {"height", &R::height},           {"speed", &R::speed},
        {"persistent", &R::persistent},   {"colour", &R::colour},
        {"draw_colour", &R::draw_colour}, {"views_enabled", &R::views_enabled},
    };
    return fields;
}

inline const std::vector<RField<RRoomBackground>>& RoomBackgroundFields()
{
    using B = RRoomBackground;
    static const std::vector<RField<B>> fields = {
        {"visible", &B::visible},
        {"foreground", &B::foreground},
        {"x", &B::x},
        {"y", &B::y},
        {"htiled", &B::htiled},
        {"vtiled", &B::vtiled},
        {"hspeed", &B::hspeed},
        {"vspeed", &B::vspeed},
        {"stretch", &B::stretch},
    };
    return fields;
}

inline const std::vector<RField<RRoomView>>& RoomViewFields()
{
    using V = RRoomView;
    static const std::vector<RField<V>> fields = {
        {"visible", &V::visible}, {"xview", &V::xview},     {"yview", &V::yview},     {"wview", &V::wview},
        {"hview", &V::hview},     {"xport", &V::xport},     {"yport", &V::yport},     {"wport", &V::wport},
        {"hport", &V::hport},     {"hborder", &V::hborder}, {"vborder", &V::vborder}, {"hspeed", &V::hspeed},
        {"vspeed", &V::vspeed},
    };
    return fields;
}

inline const std::vector<RField<RRoomInstance>>& RoomInstanceFields()
{
    using I = RRoomInstance;
    static const std::vector<RField<I>> fields = {{"x", &I::x}, {"y", &I::y}};
    return fields;
}

inline const std::vector<RField<RRoomTile>>& RoomTileFields()
{
    using T = RRoomTile;
    static const std::vector<RField<T>> fields = {
        {"x", &T::x},         {"y", &T::y},           {"left", &T::left},   {"top", &T::top},
        {"width", &T::width}, {"height", &T::height}, {"depth", &T::depth},
    };
    return fields;
}

// Objects: `sprite`, `parent` and `mask` are references and are read and written beside.
inline const std::vector<RField<RObjectRecord>>& ObjectFields()
{
    using O = RObjectRecord;
    static const std::vector<RField<O>> fields = {
        {"solid", &O::solid},
        {"visible", &O::visible},
        {"depth", &O::depth},
        {"persistent", &O::persistent},
    };
    return fields;
}

// Actions: `argument_kinds`, `applies_to`, `arguments` and `code` are read and written beside.
inline const std::vector<RField<RActionRecord>>& ActionFields()
{
    using A = RActionRecord;
    static const std::vector<RField<A>> fields = {
        {"library_id", &A::library_id},
        {"action_id", &A::action_id},
        {"kind", &A::kind},
        {"may_be_relative", &A::may_be_relative},
        {"question", &A::question},
        {"applies", &A::applies},
        {"execution", &A::execution},
        {"function", &A::function},
        {"code_text", &A::code_text},
        {"argument_count", &A::argument_count},
        {"relative", &A::relative},
        {"not", &A::negate},
    };
    return fields;
}

// Sprites: `frames`, `shape`, `bbox` and the picture files are read and written beside.
inline const std::vector<RField<RSpriteText>>& SpriteFields()
{
    using S = RSpriteText;
    static const std::vector<RField<S>> fields = {
        {"xorigin", &S::xorigin},
        {"yorigin", &S::yorigin},
        {"separate_masks", &S::separate_masks},
        {"tolerance", &S::tolerance},
    };
    return fields;
}

// The box of `bbox = "manual"`; no other mode uses it.
inline const std::vector<RField<RSpriteText>>& SpriteBoxFields()
{
    using S = RSpriteText;
    static const std::vector<RField<S>> fields = {
        {"bbox_left", &S::bbox_left},
        {"bbox_top", &S::bbox_top},
        {"bbox_right", &S::bbox_right},
        {"bbox_bottom", &S::bbox_bottom},
    };
    return fields;
}

// Fonts: the sheet and the glyph table are read and written beside.
inline const std::vector<RField<CFont>>& FontFields()
{
    static const std::vector<RField<CFont>> fields = {
        {"typeface", &CFont::name}, {"size", &CFont::size},   {"bold", &CFont::bold},
        {"italic", &CFont::italic}, {"first", &CFont::first}, {"last", &CFont::last},
    };
    return fields;
}

// The resource tables between the constants and the time lines, in the order of the
// game data. Sprites, backgrounds and fonts are shown as pictures and fields; the others are
// kept, for now, as one file of record bytes per slot. `key` names the TOML array of
// tables, `folder` the folder of the files.
struct RBinaryKind {
    const char* key;
    const char* folder;
    RResourceSection CGameData::*section;
};

inline const std::array<RBinaryKind, 5>& BinaryKinds()
{
    static const std::array<RBinaryKind, 5> kinds = {{
        {"sound", "sounds", &CGameData::sounds},
        {"sprite", "sprites", &CGameData::sprites},
        {"background", "backgrounds", &CGameData::backgrounds},
        {"path", "paths", &CGameData::paths},
        {"font", "fonts", &CGameData::fonts},
    }};
    return kinds;
}

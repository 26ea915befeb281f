// Rooms of the split layout: settings, background layers, views, instances and tiles.
// Instances and tiles carry no ids there; written without `id`, `pack` numbers them
// from 100001 and 10000001 in room order and file order.

#include <sstream>

#include "project/Import_Context.h"

namespace {

// Gives the TOML spellings of a flag, used for every boolean key a room writes.
std::string B(bool v)
{
    return v ? "true" : "false";
}

}  // namespace

// room := <room> <caption/> <size height width/> <grid>...</grid> <speed/> <persistent/> <creationCode/>
//         <backgroundColor/> <drawBackgroundColor/> <backgrounds>{backgroundDef}</backgrounds>
//         <enableViews/> [<views>{viewDef}</views>] <instances>{instance}</instances> <tiles>{tile}</tiles>
//         ... </room>
void CImporter::Rooms()
{
    // Each room's text reaches this string only at the end of its loop pass, so a room whose
    // reading throws adds nothing here.
    std::string& toml = toml_kinds[IK_ROOM];
    const std::vector<std::string>& names = Names(IK_ROOM);
    // Both counters run across all rooms and serve only the summary that Count writes at the end.
    int32_t instances = 0, tiles = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // The constructor throws EImportError when Rooms/<name>.xml is missing or not well-formed,
        // and that ends the whole import.
        const CXmlFile file(Root(), "Rooms/" + name + ".xml");
        const pugi::xml_node root = file.Root();
        CXmlIn in(file, root, Log());
        const std::string stem = Stem(IK_ROOM, name, i);
        std::ostringstream out;
        // In TOML, every [[room.background]], [[room.view]], [[room.instance]] and [[room.tile]]
        // table written after this header belongs to this latest [[room]] entry, so the order of
        // writing matters.
        out << "[[room]]\nname = " << Q(name) << "\n";
        std::string text;
        // These scratch values are shared by all reads below. A read that returns false leaves
        // them stale, but output is written only on a true return, so stale values never reach the
        // TOML.
        bool b = false;
        int32_t v = 0;
        if (in.Text("caption", text)) out << "caption = " << Q(text) << "\n";
        // When <size> is present but lacks an attribute, that side gets 640 or 480; when <size> is
        // absent, neither key is written.
        if (pugi::xml_node size = in.Child("size")) {
            out << "width = " << IntAttribute(in, size, "width", 640) << "\n";
            out << "height = " << IntAttribute(in, size, "height", 480) << "\n";
        }
        // Skip only marks these editor elements as read, so that in.Done does not report and keep
        // them.
        in.Skip("grid");
        in.Skip("editorSettings");
        if (in.Int("speed", v)) out << "speed = " << v << "\n";
        if (in.Bool("persistent", b)) out << "persistent = " << B(b) << "\n";
        // Colour turns RRGGBB into 0x00BBGGRR, and the value is written here in decimal: "FF0000"
        // gives 255.
        if (in.Colour("backgroundColor", v)) out << "colour = " << v << "\n";
        if (in.Bool("drawBackgroundColor", b)) out << "draw_colour = " << B(b) << "\n";
        if (in.Bool("enableViews", b)) out << "views_enabled = " << B(b) << "\n";
        // Empty code writes no file. Code made only of whitespace is kept by the parser and still
        // counts as code.
        if (in.Text("creationCode", text) && !text.empty()) {
            const std::string path = "rooms/" + stem + ".osc";
            // The <creationCode> child exists here because Text returned true; its line is
            // recorded so that later messages about the code can point back into the XML file.
            AddCode(path, text, file.Name(), file.LineOf(root.child("creationCode")));
            // The place key is the room's index in the name list, the same index that leads the
            // instance keys below.
            AddPlace(CodePlaceKey("room", {static_cast<int64_t>(i)}), file.Name(),
                     file.LineOf(root.child("creationCode")));
            out << "creation_code = " << Q(path) << "\n";
        }
        out << "\n";

        // backgroundDef := <visibleOnRoomStart/> <isForeground/> <backgroundImage/> <offset x y/> <speed x
        // y/>
        //                  <tileHorizontally/> <tileVertically/> <stretch/>
        CXmlIn layers(file, in.Child("backgrounds"), Log());
        // Shared by the layer loop and, after a reset, by the view loop.
        int32_t count = 0;
        // When <backgrounds> is missing, Child gives an empty node with no children, so no layer
        // is written and layers.Done reports nothing.
        for (pugi::xml_node def : layers.Node().children("backgroundDef")) {
            // The check runs before the layer is read, so eight layers pass and the ninth
            // backgroundDef throws.
            if (++count > 8) layers.Fail(def, "a room has at most 8 background layers");
            CXmlIn l(file, def, Log());
            out << "[[room.background]]\n";
            if (l.Bool("visibleOnRoomStart", b)) out << "visible = " << B(b) << "\n";
            if (l.Bool("isForeground", b)) out << "foreground = " << B(b) << "\n";
            if (l.Text("backgroundImage", text))
                out << "background = " << Ref(IK_BACKGROUND, l, def.child("backgroundImage"), text) << "\n";
            if (pugi::xml_node n = l.Child("offset"))
                out << "x = " << IntAttribute(l, n, "x", 0) << "\ny = " << IntAttribute(l, n, "y", 0) << "\n";
            if (pugi::xml_node n = l.Child("speed"))
                out << "hspeed = " << IntAttribute(l, n, "x", 0)
                    << "\nvspeed = " << IntAttribute(l, n, "y", 0) << "\n";
            if (l.Bool("tileHorizontally", b)) out << "htiled = " << B(b) << "\n";
            if (l.Bool("tileVertically", b)) out << "vtiled = " << B(b) << "\n";
            if (l.Bool("stretch", b)) out << "stretch = " << B(b) << "\n";
            // Reports and keeps whatever this layer holds beyond the elements read above.
            l.Done();
            out << "\n";
        }
        // The loop walks the children directly rather than through Child, so without this Skip,
        // layers.Done would report every backgroundDef as unknown.
        layers.Skip("backgroundDef");
        layers.Done();

        // viewDef := <visibleOnRoomStart/> <viewInRoom x y width height/> <portOnScreen .../> <followObject/>
        //            <border x y/> <speed x y/>
        if (pugi::xml_node views = in.Child("views")) {
            CXmlIn vin(file, views, Log());
            count = 0;
            for (pugi::xml_node def : views.children("viewDef")) {
                // Same limit and counting as for layers: the ninth viewDef fails.
                if (++count > 8) vin.Fail(def, "a room has at most 8 views");
                CXmlIn view(file, def, Log());
                out << "[[room.view]]\n";
                if (view.Bool("visibleOnRoomStart", b)) out << "visible = " << B(b) << "\n";
                if (pugi::xml_node n = view.Child("viewInRoom"))
                    out << "xview = " << IntAttribute(view, n, "x", 0)
                        << "\nyview = " << IntAttribute(view, n, "y", 0)
                        << "\nwview = " << IntAttribute(view, n, "width", 640)
                        << "\nhview = " << IntAttribute(view, n, "height", 480) << "\n";
                if (pugi::xml_node n = view.Child("portOnScreen"))
                    out << "xport = " << IntAttribute(view, n, "x", 0)
                        << "\nyport = " << IntAttribute(view, n, "y", 0)
                        << "\nwport = " << IntAttribute(view, n, "width", 640)
                        << "\nhport = " << IntAttribute(view, n, "height", 480) << "\n";
                if (view.Text("followObject", text))
                    out << "object = " << Ref(IK_OBJECT, view, def.child("followObject"), text) << "\n";
                // An absent border attribute gives 32; an absent speed attribute gives -1.
                if (pugi::xml_node n = view.Child("border"))
                    out << "hborder = " << IntAttribute(view, n, "x", 32)
                        << "\nvborder = " << IntAttribute(view, n, "y", 32) << "\n";
                if (pugi::xml_node n = view.Child("speed"))
                    out << "hspeed = " << IntAttribute(view, n, "x", -1)
                        << "\nvspeed = " << IntAttribute(view, n, "y", -1) << "\n";
                view.Done();
                out << "\n";
            }
            vin.Skip("viewDef");
            vin.Done();
        }

        // instance := <object/> <position x y/> <creationCode/> <locked/>
        CXmlIn iin(file, in.Child("instances"), Log());
        // k numbers this room's instances from 0, with or without code, and names both the code
        // file and the place key. For example, the third instance of a room with stem r writes
        // rooms/r/instance_2.osc under key ("room", {i, 2}).
        int32_t k = 0;
        for (pugi::xml_node inst : iin.Node().children("instance")) {
            CXmlIn one(file, inst, Log());
            out << "[[room.instance]]\n";
            if (one.Text("object", text))
                out << "object = " << Ref(IK_OBJECT, one, inst.child("object"), text) << "\n";
            if (pugi::xml_node n = one.Child("position"))
                out << "x = " << IntAttribute(one, n, "x", 0) << "\ny = " << IntAttribute(one, n, "y", 0)
                    << "\n";
            if (one.Text("creationCode", text) && !text.empty()) {
                const std::string path = "rooms/" + stem + "/instance_" + std::to_string(k) + ".osc";
                AddCode(path, text, file.Name(), file.LineOf(inst.child("creationCode")));
                AddPlace(CodePlaceKey("room", {static_cast<int64_t>(i), k}), file.Name(),
                         file.LineOf(inst.child("creationCode")));
                out << "creation_code = " << Q(path) << "\n";
            }
            // The locked flag is editor state and is dropped.
            one.Skip("locked");
            one.Done();
            out << "\n";
            ++k;
        }
        // Added once after the loop, since k then holds this room's instance count.
        instances += k;
        iin.Skip("instance");
        iin.Done();

        // tile := <backgroundImage/> <position x y/> <sourceRect x y width height/> <depth/> <locked/>
        CXmlIn tin(file, in.Child("tiles"), Log());
        // Tiles carry no code, so unlike instances they need no index within the room; only the
        // total across rooms is counted.
        for (pugi::xml_node tile : tin.Node().children("tile")) {
            CXmlIn one(file, tile, Log());
            out << "[[room.tile]]\n";
            if (one.Text("backgroundImage", text))
                out << "background = " << Ref(IK_BACKGROUND, one, tile.child("backgroundImage"), text)
                    << "\n";
            if (pugi::xml_node n = one.Child("position"))
                out << "x = " << IntAttribute(one, n, "x", 0) << "\ny = " << IntAttribute(one, n, "y", 0)
                    << "\n";
            // The source rectangle's x and y become left and top, and any attribute left out gives
            // 0.
            if (pugi::xml_node n = one.Child("sourceRect"))
                out << "left = " << IntAttribute(one, n, "x", 0) << "\ntop = " << IntAttribute(one, n, "y", 0)
                    << "\nwidth = " << IntAttribute(one, n, "width", 0)
                    << "\nheight = " << IntAttribute(one, n, "height", 0) << "\n";
            if (one.Int("depth", v)) out << "depth = " << v << "\n";
            one.Skip("locked");
            one.Done();
            out << "\n";
            ++tiles;
        }
        // Marks the tile elements as read, for the same reason as the background layers above.
        tin.Skip("tile");
        tin.Done();
        // Must come after every Child call on the room, including those for views, instances and
        // tiles, or those elements would be reported as unknown.
        in.Done();
        toml += out.str();
    }
    // For example, 3 rooms holding 12 instances and 40 tiles give "3 imported, 12 instances, 40
    // tiles".
    Count(IK_ROOM, std::to_string(names.size()) + " imported, " + std::to_string(instances) + " instances, " +
                       std::to_string(tiles) + " tiles");
}

/*
 * A table of models, each a list of drawing commands with a device mesh built on demand. Commands
 * arrive through ModelAdd or ModelLoad, which reads them with ModelRead and CModelReader, and
 * leave through ModelWrite. ModelDraw rebuilds the mesh with BuildMesh when it is marked stale,
 * was made under another drawing colour or device, or is gone from the device. BuildMesh replays
 * the commands through a CPrimitiveBuilder and BuildSolid, and AddToMesh packs their vertices into
 * one buffer split into groups. FreeMesh releases a mesh and marks it stale.
 */
#include "graphics/D3D_Model.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>

#include "common/Support_Numeric.h"
#include "graphics/D3D_Primitive.h"
#include "graphics/Draw_Main.h"
#include "graphics/Texture_Main.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Files.h"
#include "stdlib/Support_Format.h"

namespace {

constexpr int32_t kModelFileVersion = 100;
// When the table is full, its capacity grows by this many slots at a time.
constexpr size_t kTableGrowth = 16;

// A run of vertices of one list kind; solids draw with texture repeat on.
struct RMeshGroup {
    EPrimitive list_kind = EPrimitive::TriangleList;
    // Positions within the model's single vertex buffer, counted in vertices.
    int32_t first = 0, count = 0;
    bool solid = false;
};

// `mesh` 0 means no buffer; `colour` and `device_serial` record what the buffer was built under.
struct CModel {
    std::vector<RModelCommand> commands;
    // The vertex buffer of the commands, valid while `built` and the colour hold.
    bool built = false;
    uint32_t colour = 0;
    uint64_t device_serial = 0;
    uint32_t mesh = 0;
    std::vector<RMeshGroup> groups;
};

// Destroyed models leave a null slot, so the indexes of the others stay valid and ModelCreate can
// reuse the gap.
std::vector<std::unique_ptr<CModel>> g_models;

CModel* Get(int32_t index)
{
    if (index < 0 || size_t(index) >= g_models.size()) return nullptr;
    return g_models[size_t(index)].get();
}

void FreeMesh(CModel& model)
{
    // The handle is only released when the device that made it is still the current one; otherwise
    // it is just dropped.
    if (model.mesh)
        if (TPlatformDevice* device = DrawDevice(); device && device->Serial() == model.device_serial)
            device->FreeMesh(model.mesh);
    model.mesh = 0;
    model.built = false;
    model.groups.clear();
}

// Reads the model text as the file's reader does: numbers separated by
// blanks and line ends; after each command the rest of its line is skipped.
class CModelReader {
  public:
    explicit CModelReader(const std::string& text) : m_text(text) {}

    // integer = [sign] digits, ended by a blank, a line end or the end.
    bool Integer(int32_t& out)
    {
        const std::string_view token = Token();
        std::string_view digits = token;
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
        // std::from_chars does not accept a leading '+', so it is skipped; a '-' is left for
        // from_chars. "+12" gives 12, while "1.5" and an out-of-range value give false.
        const char* begin = token.data() + (token[0] == '+' ? 1 : 0);
        auto [end, ec] = std::from_chars(begin, token.data() + token.size(), out);
        return ec == std::errc() && end == token.data() + token.size();
    }

    // real = [sign] digits [. digits] [exponent]; no infinities or not-a-number.
    bool Real(double& out)
    {
        const std::string_view token = Token();
        if (token.empty()) return false;
        const std::optional<double> value = ParseReal(token);
        // A token that parses but is not finite is refused, as is one ParseReal rejects.
        if (!value || !std::isfinite(*value)) return false;
        out = *value;
        return true;
    }

    void SkipLine()
    {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
        // Moves past the '\n' as well, so the next token starts on the following line.
        if (m_pos < m_text.size()) ++m_pos;
    }

  private:
    // Gives an empty view at the end of the text, which Integer and Real treat as failure, so a
    // file cut short fails.
    std::string_view Token()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
        return std::string_view(m_text).substr(start, m_pos - start);
    }

    // A reference: the reader must not outlive the text it was given; ModelRead keeps both in one
    // scope.
    const std::string& m_text;
    size_t m_pos = 0;
};

RSolid SolidOf(const RModelCommand& c)
{
    const double* v = c.values;
    RSolid s;
    // Kind 10 becomes ESolid value 0, 11 becomes 1, and so on up to 15.
    s.kind = ESolid(c.kind - 10);
    s.x1 = v[0], s.y1 = v[1], s.z1 = v[2], s.x2 = v[3], s.y2 = v[4], s.z2 = v[5];
    s.hrepeat = v[6], s.vrepeat = v[7];
    // Cylinder (11) and cone (12) take `closed` and `steps` from values 8 and 9; the ellipsoid
    // (13) takes `steps` from value 8. Block, wall and floor use only the first eight values.
    if (c.kind == 11 || c.kind == 12) {
        s.closed = IsTrue(v[8]);
        s.steps = RoundToInt32(v[9]);
    } else if (c.kind == 13) {
        s.steps = RoundToInt32(v[8]);
    }
    return s;
}

void AddToMesh(const RPrimitive& p, bool solid, std::vector<RVertexN>& vertices,
               std::vector<RMeshGroup>& groups)
{
    const int32_t count = PrimitiveCount(p.kind, int32_t(p.vertices.size()));
    // A primitive with too few vertices for one shape adds nothing.
    if (count < 1) return;
    const int32_t first = int32_t(vertices.size());
    const EPrimitive list =
        TPlatformDevice::AppendAsList(vertices, EPrimitive(p.kind), count, p.vertices.data());
    const int32_t added = int32_t(vertices.size()) - first;
    // Vertices of consecutive primitives are contiguous, so one of the same list kind and solidity
    // extends the last group instead of starting another draw.
    if (!groups.empty() && groups.back().list_kind == list && groups.back().solid == solid)
        groups.back().count += added;
    else
        groups.push_back({list, first, added, solid});
}

void BuildMesh(CModel& model, TPlatformDevice& device)
{
    // Releases any previous buffer and clears the groups before rebuilding.
    FreeMesh(model);
    std::vector<RVertexN> vertices;
    CPrimitiveBuilder builder;
    std::vector<RPrimitive> solids;
    for (const RModelCommand& c : model.commands) {
        if (c.kind == 0) {
            // A begin command starts a new primitive; its value is the primitive kind, and the
            // texture -1 is never used here.
            builder.Begin(RoundToInt32(c.values[0]), -1);
        } else if (c.kind == 1) {
            AddToMesh(builder.Current(), false, vertices, model.groups);
        } else if (c.kind >= 2 && c.kind <= 9) {
            // The vertex form is the kind minus 2 (0..7), and it picks which values are read.
            builder.Add(VertexFromValues(c.values, c.kind - 2));
        } else if (c.kind >= 10 && c.kind <= 15) {
            solids.clear();
            // Solids bake the current drawing colour into their vertices, which is why a colour
            // change makes ModelDraw rebuild.
            BuildSolid(SolidOf(c), g_DrawState.device_colour, solids);
            for (const RPrimitive& p : solids) AddToMesh(p, true, vertices, model.groups);
        }
    }
    model.mesh = device.CreateMesh(vertices);
    model.colour = g_DrawState.device_colour;
    model.device_serial = device.Serial();
    model.built = true;
}

}  // namespace

std::string ModelWrite(const std::vector<RModelCommand>& commands)
{
    // The header is the version and the command count, each on its own CR LF line.
    std::string text = std::to_string(kModelFileVersion) + "\r\n" + std::to_string(commands.size()) + "\r\n";
    for (const RModelCommand& c : commands) {
        text += std::to_string(c.kind);
        for (double v : c.values) text += " " + FormatFixed(v, 4, 1000);
        text += "\r\n";
    }
    return text;
}

bool ModelRead(const std::string& text, std::vector<RModelCommand>& out)
{
    out.clear();
    CModelReader reader(text);
    int32_t version = 0, count = 0;
    // A file whose first number is not 100 is refused before anything is read.
    if (!reader.Integer(version) || version != kModelFileVersion) return false;
    // Anything after a number on the same line is ignored.
    reader.SkipLine();
    // A negative count runs the loop zero times, and the result is true with `out` empty.
    if (!reader.Integer(count)) return false;
    reader.SkipLine();
    // The count is not trusted for reserving: a file that claims more than it
    // holds fails at its end.
    for (int32_t i = 0; i < count; ++i) {
        RModelCommand c;
        // A command needs its kind and all ten values; running short returns false, keeping the
        // commands read so far.
        if (!reader.Integer(c.kind)) return false;
        for (double& v : c.values)
            if (!reader.Real(v)) return false;
        out.push_back(c);
        reader.SkipLine();
    }
    return true;
}

int32_t ModelCreate()
{
    // Reuses the first null slot; a new slot is appended only when none is free.
    size_t slot = 0;
    while (slot < g_models.size() && g_models[slot]) ++slot;
    if (slot == g_models.size()) {
        // Grows the capacity by exactly kTableGrowth. Existing models stay where they are, since
        // slots hold owning pointers.
        if (g_models.size() == g_models.capacity()) g_models.reserve(g_models.size() + kTableGrowth);
        g_models.emplace_back();
    }
    g_models[slot] = std::make_unique<CModel>();
    return int32_t(slot);
}

bool ModelExists(int32_t index)
{
    return Get(index) != nullptr;
}

void ModelDestroy(int32_t index)
{
    if (CModel* model = Get(index)) {
        FreeMesh(*model);
        // The slot becomes null, and a later ModelCreate can hand out the same index.
        g_models[size_t(index)].reset();
    }
}

void ModelClear(int32_t index)
{
    if (CModel* model = Get(index)) {
        model->commands.clear();
        FreeMesh(*model);
    }
}

void ModelAdd(int32_t index, const RModelCommand& command)
{
    if (CModel* model = Get(index)) {
        model->commands.push_back(command);
        // The buffer stays allocated until the next ModelDraw rebuilds it through BuildMesh, which
        // frees it first.
        model->built = false;
    }
}

const std::vector<RModelCommand>* ModelCommands(int32_t index)
{
    const CModel* model = Get(index);
    return model ? &model->commands : nullptr;
}

bool ModelLoad(int32_t index, const std::string& path)
{
    CModel* model = Get(index);
    if (!model) return false;
    // The old commands and buffer go before reading, so a failed load leaves the model empty or
    // partly filled.
    FreeMesh(*model);
    model->commands.clear();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(NativePath(path), bytes)) return false;
    return ModelRead(std::string(bytes.begin(), bytes.end()), model->commands);
}

bool ModelSave(int32_t index, const std::string& path)
{
    const CModel* model = Get(index);
    // Secure mode keeps a model's file inside the game's folder like any other;
    // the save reports a refusal by its result alone.
    if (!model || !GameMayWrite(path)) return false;
    const std::string text = ModelWrite(model->commands);
    return WriteFileAtomically(NativePath(path), text);
}

void ModelDraw(int32_t index, double x, double y, double z, int32_t texture)
{
    CModel* model = Get(index);
    TPlatformDevice* device = DrawDevice();
    if (!model || !device) return;
    if (!model->built || model->colour != g_DrawState.device_colour ||
        model->device_serial != device->Serial() || (model->mesh && !device->MeshExists(model->mesh)))
        BuildMesh(*model, *device);
    // No buffer means nothing to draw.
    if (!model->mesh) return;
    // Moving every vertex by (x, y, z) is moving the model before the world transform.
    const RMatrix world = device->Transform(ETransform::World);
    device->SetTransform(ETransform::World,
                         MatrixMultiply(MatrixTranslation(float(x), float(y), float(z)), world));
    device->BindTexture(TextureHandle(texture));
    // The device's current repeat setting, restored after the solids.
    const bool repeat = device->States().texture_repeat;
    bool solid_drawn = false;
    for (const RMeshGroup& g : model->groups) {
        // Each solid turns texture repeat on and puts the setting back after it.
        if (g.solid || solid_drawn) device->ApplyTextureAddress(g.solid || repeat);
        solid_drawn = solid_drawn || g.solid;
        device->DrawMesh(model->mesh, g.list_kind, g.first, g.count);
    }
    if (solid_drawn) {
        // The device's repeat flag goes back to its saved value, and the drawing layer is told the
        // texture address changed.
        device->SetTextureRepeat(repeat);
        DrawTextureAddressChanged();
    }
    device->SetTransform(ETransform::World, world);
}

void ModelDestroyAll()
{
    // Releases each buffer on the device before the table is emptied.
    for (auto& model : g_models)
        if (model) FreeMesh(*model);
    g_models.clear();
}

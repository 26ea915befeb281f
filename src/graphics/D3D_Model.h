#pragma once

// Models: lists of drawing commands (primitives, vertices and solids) that
// are replayed at a position. A model is turned into one vertex buffer on the
// device the first time it is drawn and redrawn from it until its commands or
// the drawing colour (which vertices without a colour of their own take)
// change.
//
// The text file of a model: a line "100", a line with the number of commands,
// then one line per command: its kind and ten values, each written as a blank
// and the value with four decimals; lines end in CR LF.

#include <cstdint>
#include <string>
#include <vector>

// Command kinds: 0 primitive begin (kind), 1 primitive end, 2..9 the vertex
// forms (as the d3d_vertex* functions, in their order), 10..15 block,
// cylinder, cone, ellipsoid, wall and floor. Unused values are 0.
struct RModelCommand {
    int32_t kind = 0;
    double values[10] = {};
};

// The text of a model file.
std::string ModelWrite(const std::vector<RModelCommand>& commands);
// Reads a model file's text into `out` (emptied first). False on any reading
// error (a first number other than 100, text where a number belongs, a file
// that ends early); the commands read before it stay in `out`.
bool ModelRead(const std::string& text, std::vector<RModelCommand>& out);

// The model table: indexes of the first empty slot or a new one. Functions on
// an index outside the table or on an empty slot do nothing and fail.
int32_t ModelCreate();
bool ModelExists(int32_t index);
void ModelDestroy(int32_t index);
void ModelClear(int32_t index);
void ModelAdd(int32_t index, const RModelCommand& command);
const std::vector<RModelCommand>* ModelCommands(int32_t index);
bool ModelLoad(int32_t index, const std::string& path);
bool ModelSave(int32_t index, const std::string& path);
// Replays the commands moved by (x, y, z), every primitive and solid with `texture`.
void ModelDraw(int32_t index, double x, double y, double z, int32_t texture);
// Every model goes (a game ends).
void ModelDestroyAll();

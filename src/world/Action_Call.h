#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "script/Code_Value.h"

class CInstance;

// Calls the built-in `name` as a script call would, with these arguments, and
// gives its result. The library actions reach the other families through it,
// so each behaviour (messages, drawing, particles, ...) lives in one place.
// A name that is not registered is reported as code calling it would be and
// gives real 0; the action families register only actions whose built-ins exist.
RValue CallBuiltin(std::string_view name, CInstance* self, CInstance* other, std::span<const RValue> args);
RValue CallBuiltin(std::string_view name, CInstance* self, CInstance* other,
                   std::initializer_list<RValue> args);

// Self's position, (0, 0) without a self: what relative positions add.
double SelfX(const CInstance* self);
double SelfY(const CInstance* self);

// The argument as an x or y position: plus self's when the action is relative.
double ActionX(const CInstance* self, const RValue& v);
double ActionY(const CInstance* self, const RValue& v);
